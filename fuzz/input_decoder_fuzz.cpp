// Feeds the terminal input decoder arbitrary byte streams with arbitrary timing, the way
// the terminal host drives it: chunks of bytes as reads return them, and expire() at each
// deadline the decoder names while the host sleeps. Checks what must hold for any input:
// no crash; every deadline, once expired, is settled or moved on (else the host would
// wake at once for ever); nothing is held back when time runs out; where a chunk ends
// does not change what bytes that arrive together mean; every event is well formed.
//
// The input is a series of chunks, each a header byte and up to 32 bytes: the header's
// low five bits are the chunk's length less one, its high three bits choose how long
// after the previous chunk it arrives.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/input/input_decoder.h"

namespace {

using zz::terminal::InputDecoder;
using zz::terminal::InputEvent;
using zz::terminal::MouseReport;
using Clock = InputDecoder::Clock;
using std::chrono::milliseconds;

// The gaps worth telling apart: none, short, and either side of the Esc timeout.
constexpr Clock::duration kGaps[8] = {
    milliseconds(0),
    milliseconds(1),
    milliseconds(10),
    InputDecoder::kEscapeTimeout - milliseconds(1),
    InputDecoder::kEscapeTimeout,
    InputDecoder::kEscapeTimeout + milliseconds(1),
    milliseconds(200),
    std::chrono::seconds(5),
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
    const std::size_t length = std::min<std::size_t>((header & 0x1fu) + 1u, size - i);
    chunks.push_back({kGaps[header >> 5], {reinterpret_cast<const char*>(data + i), length}});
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

// Wakes the decoder at each deadline up to `now`, as the host's poll timeout does.
void WakeUntil(InputDecoder& decoder, Clock::time_point now, std::vector<InputEvent>& out) {
  while (auto deadline = decoder.deadline()) {
    if (*deadline > now) return;
    decoder.expire(*deadline, out);
    const auto next = decoder.deadline();
    Require(!next || *next > *deadline, "an expired deadline is still due");
  }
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<Chunk> chunks = ChunksOf(data, size);
  const Clock::time_point start = Clock::time_point{} + std::chrono::hours(24);

  // As the host sees it: chunks arriving apart in time.
  InputDecoder decoder;
  std::vector<InputEvent> timed;
  Clock::time_point now = start;
  for (const Chunk& chunk : chunks) {
    now += chunk.gap;
    WakeUntil(decoder, now, timed);
    decoder.feed(chunk.bytes, now, timed);
  }
  WakeUntil(decoder, now + kForever, timed);
  Require(!decoder.deadline(), "input still held back after its time ran out");
  CheckEvents(timed);

  // Bytes that arrive in the same moment mean the same however the reads split them.
  std::string joined;
  for (const Chunk& chunk : chunks) joined += chunk.bytes;
  const std::vector<InputEvent> whole = AllAtOnce(joined, start, {});
  const std::vector<InputEvent> split = AllAtOnce(joined, start, chunks);
  CheckEvents(whole);
  Require(whole == split, "where a read ends changed what the bytes mean");
  return 0;
}
