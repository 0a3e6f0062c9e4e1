#pragma once
// The Linux console's colours, in front of the test emulator: SGR and the console's own
// palette code are taken as the kernel's virtual terminal takes them, and each cell is
// handed on to the emulator in the colour the console gives it.
//
// - SGR 90 to 97 set the ink and turn bold on; 30 to 37 set the ink and leave bold as it
//   is; bold shows the ink bright; blink shows the ground bright (100 to 107 set the dark
//   grounds). Underline shows as the underline colour (cyan), reverse swaps the colours
//   and leaves the bright halves in place; an erase fills with the ink and ground without
//   bold and reverse.
// - ESC ] P n rrggbb sets console colour n, ESC ] R puts the sixteen back. In VGA text
//   mode that recolours every cell of the colour at once; on a framebuffer only what is
//   drawn afterwards, and the cells drawn before keep the colour they were drawn in.
//
// Everything else goes to the emulator as it is. SGR parameters that the console knows
// but this model does not (dim, italic, 256 and 24-bit colours, ...) are noted, so that a
// test cannot pass on a console it does not model.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/escape_filter.h"
#include "support/seen_screen.h"
#include "support/vterm_screen.h"

namespace zz::testing {

class LinuxConsole : private EscapeFilter {
 public:
  enum class Display { kVgaText, kFramebuffer };

  LinuxConsole(int columns, int rows, Display display);

  void write(std::string_view bytes);
  // The cells as the console shows them: the colours as 24-bit (and, in VGA text mode, as
  // the console colour's number); no bold and no blink, which the colours have taken in.
  const EmulatedTerminal& screen() const { return term_; }
  // The first SGR parameter met that the model does not know; empty while there is none.
  const std::string& notModelled() const { return notModelled_; }

 private:
  struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
  };
  void text(char c) override;
  void controlSequence(ControlSequence sequence) override;
  bool escape(char c) override;
  bool escaped(char c) override;
  void sgr(std::string_view parameters);
  // Takes a digit of ESC ] P n rrggbb; false when the code is done or broken.
  bool paletteDigit(char c);
  void setColour(int index, Rgb colour);
  void ownColours();
  // The emulator's pen to what the console draws with: the cell colours (`erase`: those
  // an erase fills with).
  void sendPen(bool erase);
  void sendColour(int index, bool background);

  Display display_;
  EmulatedTerminal term_;
  std::array<Rgb, 16> palette_{};
  // The console's pen: ink and ground 0 to 7 (ANSI numbering, 1 red, 4 blue).
  int ink_ = 7;
  int ground_ = 0;
  bool bold_ = false;
  bool underline_ = false;
  bool blink_ = false;
  bool reverse_ = false;

  // Within ESC ]: whether its P has come, and the digits after it.
  bool inPalette_ = false;
  std::string paletteDigits_;
  // What goes on to the emulator from the present write.
  std::string out_;
  std::string notModelled_;
};

// The console's own sixteen colours, as ESC ] R puts them back (ANSI numbering).
std::array<ScreenColour, 16> ConsoleOwnColours();

// The cells of a terminal that blinks as the Linux console shows them: there blink lights
// the ground, so a blinking cell shows the bright form of its ground (from the terminal's
// `palette`) and does not blink.
ScreenCells BlinkAsBrightGround(ScreenCells cells, const std::array<ScreenColour, 16>& palette);

}  // namespace zz::testing
