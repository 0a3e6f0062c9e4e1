#pragma once
// A terminal emulator for tests: bytes written to it land on a screen of cells, which the
// tests read back as a user would see them (glyphs, colours, attributes, and the modes the
// terminal is in).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace zz::testing {

struct ScreenColour {
  bool isDefault = false;
  bool indexed = false;
  std::uint8_t index = 0;
  std::uint8_t r = 0, g = 0, b = 0;  // always filled in, from the palette for indexed ones
  bool rgbIs(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const {
    return r == red && g == green && b == blue;
  }
};

struct ScreenCell {
  char32_t glyph = U' ';
  ScreenColour fg, bg;
  bool bold = false;
  bool underline = false;
  bool blink = false;
  bool reverse = false;
};

class EmulatedTerminal {
 public:
  EmulatedTerminal(int columns, int rows);
  ~EmulatedTerminal();
  EmulatedTerminal(const EmulatedTerminal&) = delete;
  EmulatedTerminal& operator=(const EmulatedTerminal&) = delete;

  void write(std::string_view bytes);
  void resize(int columns, int rows);
  int columns() const { return columns_; }
  int rows() const { return rows_; }

  // Cells are 1-based, row 1 at the top.
  ScreenCell cell(int row, int column) const;
  // The text of `length` cells from (row, column), as UTF-8; empty cells read as blanks.
  std::string text(int row, int column, int length) const;
  // The whole screen, one line per row, for failure messages.
  std::string dump() const;
  // The first column (1-based) where `needle` starts on the row; 0 when it is not there.
  int find(int row, std::string_view needle) const;

  bool altScreen() const { return altScreen_; }
  bool cursorVisible() const { return cursorVisible_; }
  // 0 no mouse reporting, 1 clicks, 2 drags, 3 every motion.
  int mouseMode() const { return mouseMode_; }
  int bells() const { return bells_; }
  // The terminal's sixteen colours as they are now, and as the terminal has them of its
  // own: programs set them with OSC 4 and put them back with OSC 104.
  std::array<ScreenColour, 16> palette() const;
  const std::array<ScreenColour, 16>& ownPalette() const { return ownPalette_; }
  // What the terminal answered to queries (OSC 4 ; n ; ?) since the last call.
  std::string takeReplies();
  // The reports of the cursor's position (asked with ESC [ 6 n) since the last call,
  // each telling where the cursor was when it was asked.
  std::string takePositionReports();

 private:
  static int onTermProp(int prop, void* value, void* user);
  static int onBell(void* user);
  static int onOsc(const char* command, std::size_t length, void* user);
  void setColours(std::string_view pairs);
  void resetColours(std::string_view indexes);

  VTerm* vt_;
  VTermScreen* screen_ = nullptr;
  int columns_;
  int rows_;
  bool altScreen_ = false;
  bool cursorVisible_ = true;
  int mouseMode_ = 0;
  int bells_ = 0;
  std::array<ScreenColour, 16> ownPalette_{};
  std::string replies_;
  std::string positionReports_;
};

// UTF-8 of one code point.
std::string Utf8(char32_t c);

}  // namespace zz::testing
