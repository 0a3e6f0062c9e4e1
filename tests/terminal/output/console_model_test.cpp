// The test model of the Linux console (tests/support/linux_console) against what the
// kernel's console did with the same bytes: Linux 6.1 under QEMU, in VGA text mode and on
// vesafb at 24 bits, the cells' attributes read from /dev/vcsa1 and the colours from
// screendumps. The renderer's console tests are only as good as this model.
#include <gtest/gtest.h>

#include <string>

#include "support/linux_console.h"
#include "support/printable.h"

namespace zz::testing {
namespace {

constexpr LinuxConsole::Display kBoth[] = {LinuxConsole::Display::kVgaText,
                                           LinuxConsole::Display::kFramebuffer};

// A colour of the console's own sixteen as the VGA numbers it (1 blue, 4 red); -1 for
// any other.
int VgaNumber(const ScreenColour& c) {
  constexpr int kVgaOfAnsi[] = {0, 4, 2, 6, 1, 5, 3, 7};
  const auto own = ConsoleOwnColours();
  for (int i = 0; i < 16; ++i) {
    if (own[static_cast<std::size_t>(i)].rgbIs(c.r, c.g, c.b)) return kVgaOfAnsi[i & 7] | (i & 8);
  }
  return -1;
}

// The attribute byte of a cell, as /dev/vcsa gives it: the ink low, the ground high.
int Attribute(const EmulatedTerminal& term, int column) {
  const ScreenCell cell = term.cell(1, column);
  const int ink = VgaNumber(cell.fg);
  const int ground = VgaNumber(cell.bg);
  return ink < 0 || ground < 0 ? -1 : ink | ground << 4;
}

TEST(ConsoleModel, TakesSgrAsTheKernelsConsoleDid) {
  struct Case {
    const char* what;
    const char* bytes;
    int attributes[3];  // of the first three cells
  };
  const Case kCases[] = {
      {"bright ink leaves bold on", "\x1b[97mA\x1b[30;47mB", {0x0f, 0x78, 0x07}},
      {"22 turns it off", "\x1b[97mA\x1b[22;30;47mB", {0x0f, 0x70, 0x07}},
      {"31 keeps bold", "\x1b[91;44mA\x1b[31mB", {0x1c, 0x1c, 0x07}},
      {"bold and bright ink are one", "\x1b[1;34;40mA\x1b[94mB\x1b[22mC", {0x09, 0x09, 0x01}},
      {"blink lights the ground", "\x1b[5;32;41mA\x1b[25mB", {0xc2, 0x42, 0x07}},
      {"100 to 107 are the dark grounds", "\x1b[101;37mA", {0x47, 0x07, 0x07}},
      {"an erase takes blink", "\x1b[5;42m\x1b[3X", {0xa7, 0xa7, 0xa7}},
      {"an erase takes neither bold nor reverse", "\x1b[1;7;33;44m\x1b[3X", {0x16, 0x16, 0x16}},
      {"reverse leaves the bright halves in place", "\x1b[7;94;41mA", {0x1c, 0x07, 0x07}},
      {"underline is cyan ink", "\x1b[4;37;40mA\x1b[24mB", {0x03, 0x07, 0x07}},
      {"39 and 49", "\x1b[33;44mA\x1b[39;49mB", {0x16, 0x07, 0x07}},
      {"0", "\x1b[1;5;33;44mA\x1b[0mB", {0x9e, 0x07, 0x07}},
  };
  for (const auto display : kBoth) {
    for (const Case& c : kCases) {
      LinuxConsole console(8, 2, display);
      console.write(std::string("\x1b[H\x1b[0m") + c.bytes + "\x1b[0m");
      for (int column = 1; column <= 3; ++column)
        EXPECT_EQ(Attribute(console.screen(), column), c.attributes[column - 1])
            << c.what << ", column " << column << ": " << Printable(c.bytes);
      EXPECT_EQ(console.notModelled(), "") << c.what;
    }
  }
}

// ESC ] P recolours every cell at once in VGA text mode; on a framebuffer only what is
// drawn after it, an erase among it.
TEST(ConsoleModel, ThePaletteCodeRecoloursOnlyWhatIsDrawnAfterItOnAFramebuffer) {
  for (const auto display : kBoth) {
    const bool framebuffer = display == LinuxConsole::Display::kFramebuffer;
    SCOPED_TRACE(framebuffer ? "framebuffer" : "VGA text mode");
    LinuxConsole console(8, 3, display);
    console.write(
        "\x1b[H\x1b[37;40mA\x1b]P00000aaB\x1b[2;1H\x1b[3X\x1b[3;1H\x1b[41mC\x1b]P1aa00aaD");
    const EmulatedTerminal& s = console.screen();
    EXPECT_TRUE(framebuffer ? s.cell(1, 1).bg.rgbIs(0, 0, 0) : s.cell(1, 1).bg.rgbIs(0, 0, 0xaa));
    EXPECT_TRUE(s.cell(1, 2).bg.rgbIs(0, 0, 0xaa));
    EXPECT_TRUE(s.cell(2, 1).bg.rgbIs(0, 0, 0xaa));
    EXPECT_TRUE(framebuffer ? s.cell(3, 1).bg.rgbIs(0xaa, 0, 0)
                            : s.cell(3, 1).bg.rgbIs(0xaa, 0, 0xaa));
    EXPECT_TRUE(s.cell(3, 2).bg.rgbIs(0xaa, 0, 0xaa));
    EXPECT_TRUE(s.cell(1, 1).fg.rgbIs(0xaa, 0xaa, 0xaa));
    // ESC ] R: the console's own colours back, for what is drawn after it.
    console.write("\x1b]R\x1b[1;3H\x1b[40mE");
    EXPECT_TRUE(s.cell(1, 3).bg.rgbIs(0, 0, 0));
    EXPECT_TRUE(framebuffer ? s.cell(1, 2).bg.rgbIs(0, 0, 0xaa) : s.cell(1, 2).bg.rgbIs(0, 0, 0));
  }
}

}  // namespace
}  // namespace zz::testing
