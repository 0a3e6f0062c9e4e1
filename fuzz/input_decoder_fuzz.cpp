// Feeds the terminal input decoder arbitrary byte streams with arbitrary timing, the way
// the terminal host drives it: reads of any length as they return, and expire() at each
// deadline the decoder names while the host sleeps. Checks what must hold for any input:
// no crash; every deadline, once expired, is settled or moved on (else the host would
// wake at once for ever); nothing is held back when time runs out, and no deadline lies
// further than a sequence's timeout after the last input; the decoder holds no more than
// the longest sequence it keeps, however long the input; where a read ends does not change
// what bytes that arrive together mean; a pause in which no deadline fell due changes
// nothing either; every event is well formed. Each input runs as the first input after
// start-up questions whose answers are still awaited, and as input at any other time.
//
// The input is a series of reads, each a header byte and its bytes: the header's high four
// bits choose how long after the previous read it arrives, its low four bits its length
// less one (1 to 15 bytes), where 15 means that the next two bytes (little-endian) give the
// length less one (up to 65,536 bytes). The target is meant for inputs up to 64 KiB
// (fuzz/input_decoder.options).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/input/input_decoder.h"

namespace {

using zz::terminal::ControlSequence;
using zz::terminal::InputDecoder;
using zz::terminal::InputEvent;
using zz::terminal::MouseReport;
using Clock = InputDecoder::Clock;
using std::chrono::milliseconds;

constexpr auto kEscTimeout = InputDecoder::kEscapeTimeout;
constexpr auto kSequenceTimeout = InputDecoder::kSequenceTimeout;
// The pauses worth telling apart: none and short ones, either side of the Esc timeout,
// the pauses of a slow link, either side of a sequence's timeout, and long ones.
constexpr Clock::duration kGaps[16] = {
    milliseconds(0),    milliseconds(1),
    milliseconds(10),   kEscTimeout - milliseconds(1),
    kEscTimeout,        kEscTimeout + milliseconds(1),
    milliseconds(60),   milliseconds(200),
    milliseconds(500),  kSequenceTimeout - milliseconds(1),
    kSequenceTimeout,   kSequenceTimeout + milliseconds(1),
    milliseconds(1500), std::chrono::seconds(5),
    milliseconds(3),    milliseconds(100),
};
// Long enough for anything held back to be settled.
constexpr Clock::duration kForever = std::chrono::hours(1);

struct Chunk {
  Clock::duration gap;
  std::string_view bytes;
};

std::vector<Chunk> ChunksOf(const std::uint8_t* data, std::size_t size) {
  std::vector<Chunk> chunks;
  std::size_t i = 0;
  while (i < size) {
    const std::uint8_t header = data[i++];
    std::size_t length = (header & 0x0fu) + 1u;
    if (length == 16) {
      if (size - i < 2) break;
      length = (data[i] | (std::size_t{data[i + 1]} << 8)) + 1u;
      i += 2;
    }
    length = std::min(length, size - i);
    if (length == 0) break;
    chunks.push_back({kGaps[header >> 4], {reinterpret_cast<const char*>(data + i), length}});
    i += length;
  }
  return chunks;
}

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "input decoder: %s\n", what);
  std::abort();
}

void CheckEvents(const std::vector<InputEvent>& events) {
  for (const InputEvent& e : events) {
    if (e.kind == InputEvent::Kind::kKey) {
      // Ordinary keys carry a character code, extended keys a scan code, never both.
      Require((e.key.ch == 0) != (e.key.scan == 0), "a keystroke with both or neither code");
    } else {
      Require(e.kind == InputEvent::Kind::kMouse, "an event of no kind");
      Require(e.mouse.column >= 1 && e.mouse.row >= 1, "a mouse report outside the screen");
      Require(e.mouse.button <= MouseReport::kNone, "a mouse report of no button");
    }
  }
}

// Wakes the decoder at each deadline up to `now`, as the host's poll timeout does; returns
// whether any fell due.
bool WakeUntil(InputDecoder& decoder, Clock::time_point now, std::vector<InputEvent>& out) {
  bool due = false;
  while (auto deadline = decoder.deadline()) {
    if (*deadline > now) break;
    due = true;
    decoder.expire(*deadline, out);
    const auto next = decoder.deadline();
    Require(!next || *next > *deadline, "an expired deadline is still due");
  }
  return due;
}

std::vector<InputEvent> AllAtOnce(std::string_view bytes, Clock::time_point start,
                                  const std::vector<Chunk>& split) {
  InputDecoder decoder;
  std::vector<InputEvent> events;
  if (split.empty()) {
    decoder.feed(bytes, start, events);
  } else {
    for (const Chunk& chunk : split) decoder.feed(chunk.bytes, start, events);
  }
  decoder.expire(start + kForever, events);
  Require(!decoder.deadline(), "input still held back after its time ran out");
  return events;
}

// As the host sees it: reads arriving apart in time, the answers to the start-up questions
// awaited or not. Returns the events; `settledByTime` says whether any deadline fell due
// before the input ended.
std::vector<InputEvent> Timed(const std::vector<Chunk>& chunks, Clock::time_point start,
                              bool awaitingAnswers, bool& settledByTime) {
  InputDecoder decoder;
  if (awaitingAnswers) decoder.awaitReplies(start + std::chrono::seconds(3));
  std::vector<InputEvent> timed;
  Clock::time_point now = start;
  settledByTime = false;
  for (const Chunk& chunk : chunks) {
    now += chunk.gap;
    settledByTime = WakeUntil(decoder, now, timed) || settledByTime;
    decoder.feed(chunk.bytes, now, timed);
    Require(decoder.heldBytes() <= ControlSequence::kLongest, "more input held than a sequence");
    const auto deadline = decoder.deadline();
    Require(!deadline || (*deadline > now && *deadline <= now + kSequenceTimeout),
            "a deadline outside a sequence's timeout");
  }
  WakeUntil(decoder, now + kForever, timed);
  Require(!decoder.deadline(), "input still held back after its time ran out");
  CheckEvents(timed);
  return timed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<Chunk> chunks = ChunksOf(data, size);
  const Clock::time_point start = Clock::time_point{} + std::chrono::hours(24);

  // Bytes that arrive in the same moment mean the same however the reads split them.
  std::string joined;
  for (const Chunk& chunk : chunks) joined += chunk.bytes;
  const std::vector<InputEvent> whole = AllAtOnce(joined, start, {});
  const std::vector<InputEvent> split = AllAtOnce(joined, start, chunks);
  CheckEvents(whole);
  Require(whole == split, "where a read ends changed what the bytes mean");

  for (const bool awaitingAnswers : {false, true}) {
    bool settledByTime = false;
    const std::vector<InputEvent> timed = Timed(chunks, start, awaitingAnswers, settledByTime);
    // Time changes what bytes mean only where the decoder said it would: at a deadline.
    if (!settledByTime)
      Require(timed == whole, "a pause in which nothing fell due changed what the bytes mean");
  }
  return 0;
}
