#pragma once
// Turns the bytes a terminal sends into keystrokes and mouse reports. It does no I/O and
// reads no clock: it is fed bytes with the time they arrived, and told when time passes,
// which is how a lone Esc is told apart from the start of a sequence. Sequences it does
// not know, and broken ones, are swallowed whole rather than typed as text. An Esc is never
// lost: followed by anything that begins no sequence, it is Esc and then that key, which is
// how a multiplexer delivers Esc typed shortly before another key.
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/keyboard.h"
#include "terminal/input/input_event.h"

namespace zz::terminal {

class InputDecoder {
 public:
  using Clock = std::chrono::steady_clock;
  // The longest control string held while its terminator is awaited; a longer one is
  // dropped as it comes.
  static constexpr std::size_t kLongestControlString = 4096;
  // How long an Esc waits for the rest of a sequence. Terminals send a key's sequence in
  // one write, so its bytes arrive together; a person cannot type that fast.
  static constexpr std::chrono::milliseconds kEscapeTimeout{30};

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

 private:
  enum class Parse { kDone, kNeedMore };
  // Each parses the start of s, sets length to the bytes it used and appends what they
  // meant; kNeedMore when s ends before the sequence does.
  Parse parseEscape(std::string_view s, std::size_t& length, std::vector<InputEvent>& out);
  Parse parseCsi(std::string_view s, std::size_t& length, std::vector<InputEvent>& out);
  Parse parseSs3(std::string_view s, std::size_t& length, std::vector<InputEvent>& out);
  Parse parseX10Mouse(std::string_view s, std::size_t& length, std::vector<InputEvent>& out);
  // A control string (DCS, OSC, APC, PM, SOS) up to its terminator: a terminal's reply,
  // never a key.
  static Parse parseControlString(std::string_view s, std::size_t& length);
  static Parse parseUtf8(std::string_view s, std::size_t& length, std::vector<InputEvent>& out);
  void addExtra(std::string_view sequence, std::vector<InputEvent>& out) const;

  std::map<std::string, pc::KeyStroke> extraKeys_;
  std::string held_;  // the start of a sequence or character still to come
  // The time of what is held is up: a sequence that may go on is taken as it stands.
  bool settling_ = false;
  Clock::time_point heldSince_{};
  // The button of the last X10-style press, since its release report names none.
  std::uint8_t x10Button_ = MouseReport::kLeft;
};

}  // namespace zz::terminal
