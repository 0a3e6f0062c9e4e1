#pragma once
// Turns the bytes a terminal sends into keystrokes and mouse reports. It does no I/O and
// reads no clock: it is fed bytes with the time they arrived, and told when time passes,
// which is how a lone Esc is told apart from the start of a sequence. Sequences it does
// not know, and broken ones, are swallowed whole rather than typed as text. An Esc is never
// lost: followed by anything that begins no sequence, it is Esc and then that key, which is
// how a multiplexer delivers Esc typed shortly before another key.
//
// Each byte is read once, as it comes, by a state machine that keeps only what a sequence
// has meant so far, never the bytes of a terminal's control string: a reply of any length,
// over any number of reads, costs the same small memory, and the time is linear in the
// input.
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/keys.h"
#include "terminal/input/control_sequence.h"
#include "terminal/input/input_event.h"

namespace zz::terminal {

class InputDecoder {
 public:
  using Clock = std::chrono::steady_clock;
  // How long an Esc waits for the rest of a sequence, and Esc with '[', 'O' or a control
  // string's introducer for the byte that makes a sequence of them. Terminals send a key's
  // sequence in one write, so its bytes arrive together; a person cannot type that fast.
  static constexpr std::chrono::milliseconds kEscapeTimeout{30};
  // How long a sequence that has begun (past Esc and its introducer) waits for each of its
  // next bytes before it is dropped whole, as ncurses' ESCDELAY: over a slow link (ssh, a
  // loaded machine) a terminal's reply or mouse report may arrive in pieces far apart.
  static constexpr std::chrono::milliseconds kSequenceTimeout{1000};

  InputDecoder() = default;
  // Extra sequences of this terminal (from its terminfo entry), used where a complete
  // sequence means nothing by the common forms.
  explicit InputDecoder(std::map<std::string, pc::KeyStroke> extraKeys)
      : extraKeys_(std::move(extraKeys)) {}

  // Decodes bytes that arrived at `now`, appending what they mean to `out`.
  void feed(std::string_view bytes, Clock::time_point now, std::vector<InputEvent>& out);
  // Time has passed without input: an Esc (or a partial sequence) whose time is up is
  // settled now.
  void expire(Clock::time_point now, std::vector<InputEvent>& out);
  // When expire() must be called next; nothing while no input is held back.
  std::optional<Clock::time_point> deadline() const;
  // The terminal's answers to questions asked of it are on their way, until its device
  // attributes (CSI ? ... c, the last answer) come or `until` at the latest. Meanwhile an
  // Esc, and Esc with '[', 'O' or an introducer, alone wait as long as a sequence does: over
  // a slow link an answer may be cut right after them, which cannot be told from them typed,
  // and a person who has just started the program waits a second for Esc at most.
  void awaitReplies(Clock::time_point until) { repliesUntil_ = until; }
  // How many bytes of input it holds while a sequence is unfinished: never more than
  // ControlSequence::kLongest, whatever comes.
  std::size_t heldBytes() const { return sequence_.heldBytes(); }

 private:
  enum class State : std::uint8_t {
    kGround,         // between keys
    kEsc,            // Esc, waiting for the byte after it
    kIntroducer,     // Esc and a control string's introducer, waiting for the next byte
    kSequence,       // a CSI or SS3 sequence
    kLinuxFunction,  // the Linux console's ESC [ [, waiting for its letter
    kX10Mouse,       // CSI M, waiting for its three bytes
    kUtf8,           // a character's first UTF-8 bytes
    kString,         // a control string's body (DCS, OSC, APC, PM, SOS)
    kStringEsc,      // an Esc inside a control string, waiting for the byte after it
    kStringEnded,    // a control string ended by a lone Esc, whose '\' may come late
  };

  // Reads one byte in the present state; a byte that ends a state without belonging to it
  // is read again in the state that follows.
  void step(std::uint8_t byte, std::vector<InputEvent>& out);
  void stepGround(std::uint8_t byte, std::vector<InputEvent>& out);
  void stepSequence(std::uint8_t byte, std::vector<InputEvent>& out);
  void stepString(std::uint8_t byte);
  void stepStringEsc(std::uint8_t byte);
  // A C1 control, as an 8-bit byte or a UTF-8 character (U+0080 to U+009F).
  void control(char32_t c);
  void beginSequence(ControlSequence::Kind kind, bool typedIfAlone);
  void beginString(bool osc);
  void endSequence(std::vector<InputEvent>& out);
  void endX10Mouse(std::vector<InputEvent>& out);
  void endUtf8(std::vector<InputEvent>& out);
  // Esc, and the introducer after it, as the keys they are.
  void typeEscAnd(char introducer, std::vector<InputEvent>& out) const;
  void addExtra(std::string_view introducer, std::vector<InputEvent>& out) const;

  // How long Esc alone, and with an introducer alone, waits for what follows.
  Clock::duration escapeTimeout() const;

  std::map<std::string, pc::KeyStroke> extraKeys_;
  State state_ = State::kGround;
  std::optional<Clock::time_point> repliesUntil_;
  // When the held state last moved on: its deadline is measured from there.
  Clock::time_point since_{};
  // The introducer after Esc (kIntroducer).
  char introducer_ = 0;
  // Esc and '[' or 'O', with nothing after them or a byte that begins no sequence, are the
  // keys Esc and that letter; not so for the 8-bit CSI and SS3, or an Esc that ended a
  // control string.
  bool typedIfAlone_ = false;
  ControlSequence sequence_;
  // The three bytes of an X10 mouse report.
  std::uint8_t x10_[3] = {};
  int x10Count_ = 0;
  // The button of the last X10-style press, since its release report names none.
  std::uint8_t x10Button_ = MouseReport::kLeft;
  // The UTF-8 character being read: its code point so far, the bytes it has and needs.
  char32_t utf8_ = 0;
  int utf8Length_ = 0;
  int utf8Missing_ = 0;
  // A control string: whether BEL ends it (OSC), and the continuation bytes of a UTF-8
  // character in its body still to come, in which 0x9C is no string terminator; after a
  // lead byte 0xC2 the next one is a C1 control, 0x9C the terminator.
  bool osc_ = false;
  int bodyUtf8Missing_ = 0;
  bool bodyC1_ = false;
};

}  // namespace zz::terminal
