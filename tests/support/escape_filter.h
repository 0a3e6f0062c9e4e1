#pragma once
// What a program writes, split into text, control sequences (ESC [ ... final byte) and
// other escapes, for the models of terminals that stand in front of the test emulator and
// change some sequences on the way to it (the Linux console's colours, a terminal that
// clears in its own colours). The bytes may come in any pieces: a sequence cut between two
// writes is taken whole.
#include <string>
#include <string_view>

namespace zz::testing {

// A control sequence as it came: its parameters and intermediate bytes, then its final byte.
struct ControlSequence {
  std::string_view text;

  std::string_view parameters() const { return text.substr(0, text.size() - 1); }
  char final() const { return text.back(); }
  // Parameters that begin with < = > or ?: the terminal's own, not ECMA-48's.
  bool isPrivate() const { return !text.empty() && text[0] >= '<' && text[0] <= '?'; }
  // Select Graphic Rendition: the pen.
  bool setsPen() const { return final() == 'm' && !isPrivate(); }
  // Erase in display, erase in line, erase characters: the cells they blank.
  bool erases() const {
    return !isPrivate() && (final() == 'J' || final() == 'K' || final() == 'X');
  }
};

class EscapeFilter {
 public:
  virtual ~EscapeFilter() = default;

  void split(std::string_view bytes);

 protected:
  // A byte outside any escape.
  virtual void text(char c) = 0;
  virtual void controlSequence(ControlSequence sequence) = 0;
  // ESC and the byte after it, other than '['. True hands the bytes after it to
  // `escaped` until that returns false.
  virtual bool escape(char c) = 0;
  // A byte of the escape begun in `escape`; false when it was the last.
  virtual bool escaped(char c) = 0;

 private:
  enum class State { kText, kEscape, kCsi, kEscaped } state_ = State::kText;
  std::string sequence_;
};

}  // namespace zz::testing
