// The colour selector's patch: every foreground on every background, in the colours the
// palette registers give them, sent as 24-bit colour.
#include <gtest/gtest.h>

#include <array>

#include "e2e/screens.h"
#include "support/pty_session.h"

namespace zz::e2e {
namespace {

using testing::PtyOptions;
using testing::PtySession;

struct Rgb {
  int r, g, b;
};

// The sixteen text colours of the standard palette on an EGA or VGA.
constexpr std::array<Rgb, 16> kStandard = {{{0x00, 0x00, 0x00},
                                            {0x00, 0x00, 0xAA},
                                            {0x00, 0xAA, 0x00},
                                            {0x00, 0xAA, 0xAA},
                                            {0xAA, 0x00, 0x00},
                                            {0xAA, 0x00, 0xAA},
                                            {0xAA, 0x55, 0x00},
                                            {0xAA, 0xAA, 0xAA},
                                            {0x55, 0x55, 0x55},
                                            {0x55, 0x55, 0xFF},
                                            {0x55, 0xFF, 0x55},
                                            {0x55, 0xFF, 0xFF},
                                            {0xFF, 0x55, 0x55},
                                            {0xFF, 0x55, 0xFF},
                                            {0xFF, 0xFF, 0x55},
                                            {0xFF, 0xFF, 0xFF}}};

bool Is(const testing::ScreenColour& c, Rgb want) {
  return c.r == want.r && c.g == want.g && c.b == want.b;
}

// The first patch cell whose colours are not the expected ones, as text; empty when all
// 256 are right.
std::string FirstWrongCell(const testing::EmulatedTerminal& s, const std::array<Rgb, 16>& colours) {
  for (int b = 0; b < 16; ++b) {
    for (int f = 0; f < 16; ++f) {
      // Foreground 15 on background 15 is attribute 255, which leaves the cell as the
      // clear left it: bright white on black.
      const Rgb fg = colours[static_cast<std::size_t>(f)];
      const Rgb bg = f == 15 && b == 15 ? colours[0] : colours[static_cast<std::size_t>(b)];
      for (int column : {3 * f + 2, 3 * f + 3}) {
        const auto cell = s.cell(b + 3, column);
        if (!Is(cell.fg, fg) || !Is(cell.bg, bg))
          return "foreground " + std::to_string(f) + " on background " + std::to_string(b) +
                 " shows " + std::to_string(cell.fg.r) + "," + std::to_string(cell.fg.g) + "," +
                 std::to_string(cell.fg.b) + " on " + std::to_string(cell.bg.r) + "," +
                 std::to_string(cell.bg.g) + "," + std::to_string(cell.bg.b);
      }
    }
  }
  return "";
}

TEST(ColourPatch, EveryCombinationInItsColours) {
  PtySession session;
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 1); }));
  session.type("\r");
  ASSERT_TRUE(session.waitFor([](auto& s) { return ShowsColourSelector(s); }))
      << session.screen().dump();
  EXPECT_EQ(FirstWrongCell(session.screen(), kStandard), "");
}

TEST(ColourPatch, ThePaletteOfTheConfigurationFileRecoloursThePatch) {
  // Text colour 1 shown as pure red (rgbRGB 100100), 14 as dark green (000010).
  PtySession session(PtyOptions::WithFile(
      "QZ0.CFG", "COLOR_PALETTE 0,36,2,3,4,5,20,7,56,57,58,59,60,61,2,63\r\n"));
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 1); }));
  // The program's own screens show the default palette.
  EXPECT_TRUE(Is(session.screen().cell(7, 31).bg, kStandard[15]));
  session.type("\r");
  ASSERT_TRUE(session.waitFor([](auto& s) { return ShowsColourSelector(s); }))
      << session.screen().dump();
  auto colours = kStandard;
  colours[1] = {0xFF, 0x00, 0x00};
  colours[14] = {0x00, 0xAA, 0x00};
  EXPECT_EQ(FirstWrongCell(session.screen(), colours), "");
}

}  // namespace
}  // namespace zz::e2e
