// The decoder over time: a sequence whose bytes arrive apart (a slow link, a loaded machine)
// means what it means whole; input of any length costs bounded memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/printable.h"
#include "terminal/input/decoded_events.h"
#include "terminal/input/input_decoder.h"

namespace zz::terminal {
namespace {

using namespace std::chrono_literals;
using Clock = InputDecoder::Clock;
using testing::Printable;
namespace key = pc::key;
namespace scan = pc::scan;

constexpr auto kSequenceTimeout = InputDecoder::kSequenceTimeout;

// Bytes that arrive after a pause.
struct Piece {
  Clock::duration pause;
  std::string bytes;
};

// Feeds the pieces as the terminal host does: each after its pause, with expire() at every
// deadline the decoder names in between; then time runs out.
class Timed {
 public:
  void feed(const Piece& piece) {
    const Clock::time_point at = now_ + piece.pause;
    wakeUntil(at);
    now_ = at;
    decoder_.feed(piece.bytes, now_, events_);
  }
  std::vector<InputEvent> finish() {
    wakeUntil(now_ + 1h);
    EXPECT_FALSE(decoder_.deadline().has_value());
    return events_;
  }
  InputDecoder& decoder() { return decoder_; }
  const std::vector<InputEvent>& events() const { return events_; }
  Clock::time_point now() const { return now_; }

 private:
  void wakeUntil(Clock::time_point until) {
    while (auto due = decoder_.deadline()) {
      if (*due > until) return;
      decoder_.expire(*due, events_);
    }
  }
  InputDecoder decoder_;
  std::vector<InputEvent> events_;
  Clock::time_point now_ = Clock::time_point{} + 24h;
};

std::vector<InputEvent> DecodeTimed(const std::vector<Piece>& pieces) {
  Timed timed;
  for (const Piece& piece : pieces) timed.feed(piece);
  return timed.finish();
}

// The bytes cut at the given offsets, each piece after the first arriving `pause` later.
std::vector<Piece> Cut(const std::string& bytes, std::vector<std::size_t> cuts,
                       Clock::duration pause) {
  std::vector<Piece> pieces;
  std::size_t from = 0;
  cuts.push_back(bytes.size());
  for (std::size_t to : cuts) {
    pieces.push_back({pieces.empty() ? Clock::duration{} : pause, bytes.substr(from, to - from)});
    from = to;
  }
  return pieces;
}

std::string Show(const std::vector<Piece>& pieces) {
  std::string s;
  for (const Piece& p : pieces) {
    if (!s.empty()) s += " | " + std::to_string(p.pause / 1ms) + " ms | ";
    s += Printable(p.bytes);
  }
  return s;
}

struct SplitCase {
  const char* what;
  std::string bytes;
  std::vector<std::size_t> cuts;
  std::vector<InputEvent> expected;
};

// Once a sequence has begun past Esc and its introducer, a pause shorter than the
// sequence's timeout changes nothing, wherever it falls: a reply split so over ssh once
// loaded and created files in the main menu.
TEST(InputDecoderPauses, SequencesSplitByPausesStayWhole) {
  const std::vector<SplitCase> cases = {
      {"OSC colour reply after rgb:55", "\x1b]4;8;rgb:5555/5555/5555\x07", {12}, {}},
      {"OSC colour reply between ESC and \\ of its ST", "\x1b]11;rgb:0/0/0\x1b\\", {15}, {}},
      {"device attributes", "\x1b[?64;1;2;6;9;15c", {4, 9, 14}, {}},
      {"DECRQSS reply", "\x1bP1$r0;1m\x1b\\", {3, 7, 10}, {}},
      {"XTVERSION reply", "\x1bP>|xterm(380)\x1b\\", {3, 9}, {}},
      {"mode report before its y", "\x1b[?2004;1$y", {10}, {}},
      {"ANSI mode report before its y", "\x1b[2;0$y", {6}, {}},
      {"cursor position report", "\x1b[12;40R", {3, 5, 7}, {}},
      {"SGR press after ESC [ < 0 ; 1", "\x1b[<0;1;5M", {6}, {Mouse(kPress, 0, 1, 5)}},
      {"SGR motion at every byte",
       "\x1b[<35;10;5M",
       {3, 4, 5, 6, 7, 8, 9, 10},
       {Mouse(kMotion, 3, 10, 5)}},
      {"X10 press", "\x1b[M\x20\x25\x26", {4, 5}, {Mouse(kPress, 0, 5, 6)}},
      {"Ctrl+Home after ESC [ 1", "\x1b[1;5H", {3}, {Scan(scan::kCtrlHome)}},
      {"Linux F1 after ESC [ [", "\x1b[[A", {3}, {Scan(scan::kF1)}},
      {"8-bit CSI reply after its CSI", "\x9b?64;1;2c", {1, 4}, {}},
      {"CSI as UTF-8, between its bytes", "\xc2\x9b?1;2c", {1, 2}, {}},
      {"8-bit DCS reply", "\x90>|xterm(380)\x9c", {1, 4}, {}},
      {"a character between its bytes", "\xe2\x96\x91", {1, 2}, {Key(176)}},
      {"rxvt-unicode's report ended by a lone Esc, then the next reply",
       "\x1b]4;1;rgb:cdcd/0000/0000\x1b\x1b[?1;2c",
       {25, 29},
       {}},
  };
  for (const auto pause : {60ms, 500ms, 999ms}) {
    for (const SplitCase& c : cases) {
      const auto pieces = Cut(c.bytes, c.cuts, pause);
      EXPECT_EQ(Describe(DecodeTimed(pieces)), Describe(c.expected))
          << c.what << ": " << Show(pieces);
    }
  }
}

// What a pause does settle: Esc alone, and Esc with '[', 'O' or an introducer alone, after
// 30 ms (the keys a person typed); rxvt's Shift forms that nothing followed; a lone Esc
// that ended a control string; and a sequence whose next byte does not come within its
// timeout, which is dropped whole, so that what comes later is keys again.
TEST(InputDecoderPauses, WhatAPauseSettles) {
  const struct {
    const char* what;
    std::vector<Piece> pieces;
    std::vector<InputEvent> expected;
  } cases[] = {
      {"Esc, then [A", {{0ms, "\x1b"}, {60ms, "[A"}}, {Key(key::kEsc), Key('['), Key('A')}},
      {"Esc and [, then A", {{0ms, "\x1b["}, {60ms, "A"}}, {Key(key::kEsc), Key('['), Key('A')}},
      {"Esc and P, then 1", {{0ms, "\x1bP"}, {60ms, "1"}}, {Key(key::kEsc), Key('P'), Key('1')}},
      {"rxvt Shift+Insert, then y",
       {{0ms, "\x1b[2$"}, {60ms, "y"}},
       {Scan(scan::kInsert), Key('y')}},
      {"a lone Esc ending an OSC, then q", {{0ms, "\x1b]11;rgb:00\x1b"}, {60ms, "q"}}, {Key('q')}},
      {"a lone Esc ending an OSC, then the \\ of ST late",
       {{0ms, "\x1b]11;rgb:00\x1b"}, {500ms, "\\q"}},
       {Key('q')}},
      {"a CSI that never ends, then 5H",
       {{0ms, "\x1b[1;"}, {kSequenceTimeout, "5H"}},
       {Key('5'), Key('H')}},
      {"an OSC that never ends, then 5",
       {{0ms, "\x1b]4;8;rgb:55"}, {kSequenceTimeout, "5"}},
       {Key('5')}},
      {"an 8-bit CSI that never ends, then 1",
       {{0ms, "\x9b?6"}, {kSequenceTimeout, "1"}},
       {Key('1')}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Describe(DecodeTimed(c.pieces)), Describe(c.expected))
        << c.what << ": " << Show(c.pieces);
}

// The timeout of a sequence that has begun runs from its last byte, as ncurses' ESCDELAY
// does: a long reply that keeps coming is never cut.
TEST(InputDecoderPauses, TheSequenceTimeoutRunsFromTheLastByte) {
  Timed timed;
  timed.feed({0ms, "\x1b]4;8;rgb:"});
  for (int i = 0; i < 5; ++i) {
    timed.feed({kSequenceTimeout - 1ms, "55"});
    ASSERT_TRUE(timed.decoder().deadline().has_value());
    EXPECT_EQ(*timed.decoder().deadline(), timed.now() + kSequenceTimeout);
  }
  timed.feed({kSequenceTimeout - 1ms, "\x07z"});
  EXPECT_EQ(Describe(timed.finish()), Describe({Key('z')}));
}

// While the answers to the start-up questions are on their way, one cut right after its Esc
// (or its Esc and introducer) stays whole: Esc alone waits as long as a sequence does, up
// to the device attributes, the last answer, after which it waits its 30 ms again.
TEST(InputDecoderPauses, WhileAnswersAreAwaitedEscWaitsAsASequenceDoes) {
  Timed timed;
  timed.decoder().awaitReplies(timed.now() + 3s);
  for (const Piece& piece :
       Cut("\x1b]4;8;rgb:5555/5555/5555\a\x1bP1$r0m\x1b\\\x1b[?64;1;2c", {1, 25, 27, 35}, 500ms))
    timed.feed(piece);
  EXPECT_TRUE(timed.events().empty()) << Describe(timed.events());
  timed.feed({100ms, "\x1b"});
  ASSERT_TRUE(timed.decoder().deadline().has_value());
  EXPECT_EQ(*timed.decoder().deadline(), timed.now() + InputDecoder::kEscapeTimeout);
  EXPECT_EQ(Describe(timed.finish()), Describe({Key(key::kEsc)}));

  // Without the device attributes, the wait ends at its time.
  Timed late;
  late.decoder().awaitReplies(late.now() + 3s);
  late.feed({0ms, "\x1b"});
  EXPECT_EQ(*late.decoder().deadline(), late.now() + kSequenceTimeout);
  late.feed({2s, "\x1b"});
  EXPECT_EQ(*late.decoder().deadline(), late.now() + kSequenceTimeout);
  late.feed({1s, "\x1b"});
  EXPECT_EQ(*late.decoder().deadline(), late.now() + InputDecoder::kEscapeTimeout);
  EXPECT_EQ(Describe(late.finish()), Describe({Key(key::kEsc), Key(key::kEsc), Key(key::kEsc)}));
}

// A control string is taken to its terminator however long it is and however many reads
// it takes, and nothing of it is held.
TEST(InputDecoderPauses, ControlStringsOfAnyLengthAreNoKeys) {
  for (const std::size_t length : {11u << 10, 1u << 20}) {
    for (const std::string& start : {std::string("\x1b]4;8;rgb:"), std::string("\x1bP1$r"),
                                     std::string("\xc2\x9d"), std::string("\x90")}) {
      std::string reply = start + std::string(length, '5') + "\x1b\\";
      Timed timed;
      for (std::size_t at = 0; at < reply.size(); at += 4096) {
        timed.feed({100ms, reply.substr(at, 4096)});
        ASSERT_EQ(timed.decoder().heldBytes(), 0u);
      }
      timed.feed({100ms, "q"});
      EXPECT_EQ(Describe(timed.finish()), Describe({Key('q')}))
          << Printable(start) << " and " << length << " digits";
    }
  }
}

// A CSI without its final byte, as long as it goes on, holds no more than the longest
// sequence kept whole and types nothing; one longer than any real one is dropped to its
// final byte. Each byte is read once: what is held is never parsed again.
TEST(InputDecoderPauses, AnEndlessCsiHoldsBoundedMemoryAndTypesNothing) {
  for (const std::string& start : {std::string("\x1b["), std::string("\x9b")}) {
    Timed timed;
    timed.feed({0ms, start});
    const std::string read = [] {
      std::string r;
      while (r.size() < 4096) r += "1;";
      return r;
    }();
    std::size_t mostHeld = 0;
    for (std::size_t fed = 0; fed < (8u << 20); fed += read.size()) {
      timed.feed({10ms, read});
      mostHeld = std::max(mostHeld, timed.decoder().heldBytes());
    }
    EXPECT_LE(mostHeld, ControlSequence::kLongest);
    EXPECT_TRUE(timed.events().empty()) << Describe(timed.events());
    timed.feed({10ms, "1H"});  // the final byte at last: too long to be Home
    timed.feed({10ms, "k"});
    timed.feed({10ms, start + "1;1"});  // and one that never ends
    timed.feed({kSequenceTimeout, "q"});
    EXPECT_EQ(Describe(timed.finish()), Describe({Key('k'), Key('q')})) << Printable(start);
  }
}

}  // namespace
}  // namespace zz::terminal
