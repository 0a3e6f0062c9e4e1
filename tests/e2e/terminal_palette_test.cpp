// A terminal of sixteen colours that lets its palette be set (OSC 4) stands for a VGA
// display's palette registers: the program sets the terminal's colours to the registers'
// EGA/VGA colours, a register change recolours every cell of its colour at once, and the
// terminal gets its own colours back however the program ends.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>

#include "e2e/screens.h"
#include "support/pty_session.h"

namespace zz::e2e {
namespace {

using testing::EmulatedTerminal;
using testing::PtyOptions;
using testing::PtySession;
using testing::ScreenColour;
using namespace std::chrono_literals;

PtyOptions SixteenColours(bool answersPalette) {
  PtyOptions options = PtyOptions::Terminal("xterm", "");
  options.answersPalette = answersPalette;
  return options;
}

bool SameRgb(const ScreenColour& a, const ScreenColour& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

bool SamePalette(const std::array<ScreenColour, 16>& a, const std::array<ScreenColour, 16>& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!SameRgb(a[i], b[i])) return false;
  }
  return true;
}

bool PaletteIsOwn(const EmulatedTerminal& s) {
  return SamePalette(s.palette(), s.ownPalette());
}

// The first cell where the two screens differ as seen (glyph, ground, the ink of
// non-blanks, in 24-bit colour); empty when none does.
std::string FirstDifference(const EmulatedTerminal& a, const EmulatedTerminal& b) {
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const auto x = a.cell(row, column);
      const auto y = b.cell(row, column);
      if (x.glyph != y.glyph || !SameRgb(x.bg, y.bg) || (x.glyph != U' ' && !SameRgb(x.fg, y.fg)))
        return std::to_string(row) + "," + std::to_string(column);
    }
  }
  return "";
}

TEST(TerminalPalette, TheTerminalsColoursAreThePaletteRegisters) {
  PtySession direct;  // 24-bit colour: the program draws the registers' colours itself
  ASSERT_TRUE(direct.waitFor([](auto& s) { return MenuWithHighlightOn(s, 1); }));
  PtySession session(SixteenColours(true));
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 1); }));
  const auto& s = session.screen();
  EXPECT_EQ(FirstDifference(s, direct.screen()), "") << "the main menu in the EGA/VGA colours";
  EXPECT_NE(session.output().find("\x1b]4;15;?\a"), std::string::npos) << "the palette is asked";

  session.type("\r");
  EXPECT_TRUE(session.waitFor([](auto& t) {
    return ShowsColourSelector(t) && t.text(23, 2, 28) == "Press P for palette settings";
  })) << s.dump();
  session.type("p");
  ASSERT_TRUE(session.waitFor([](auto& t) { return ShowsPaletteSelector(t); })) << s.dump();
  // Entry 6, brown (register value 20), taken to 22.
  session.type("\x1b[B\x1b[B\x1b[B\x1b[B\x1b[B\x1b[B");
  session.pump(100ms);
  const std::size_t before = session.outputSize();
  session.type("\x1b[C\x1b[C");
  ASSERT_TRUE(session.waitFor([](auto& t) { return t.cell(11, 13).fg.rgbIs(0xAA, 0xFF, 0x00); }))
      << "the bar of entry 6";
  session.pump(100ms);
  // Each change sets the terminal's colour; no cell is drawn again for it but the value.
  EXPECT_LT(session.outputSize() - before, 400u);

  session.type("\x1b");
  ASSERT_TRUE(session.waitFor([](auto& t) { return ShowsColourSelector(t); }));
  int colourSix = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const auto cell = s.cell(row, column);
      if (cell.bg.indexed && cell.bg.index == 3) {
        ++colourSix;
        EXPECT_TRUE(cell.bg.rgbIs(0xAA, 0xFF, 0x00)) << row << "," << column;
      }
    }
  }
  EXPECT_GT(colourSix, 0) << "the patch has a row of ground 6";

  session.type("\x1b");
  ASSERT_TRUE(session.waitFor([](auto& t) { return ShowsSavePrompt(t); }));
  session.type("n");
  ASSERT_TRUE(session.waitFor([](auto& t) { return ShowsMainMenu(t); }));
  session.type("q");
  ASSERT_TRUE(session.waitExit().has_value());
  EXPECT_TRUE(PaletteIsOwn(s));
}

// The colours the terminal had when the program started, also those a theme set at run
// time (which a reset to the terminal's settings would lose), come back however it ends.
TEST(TerminalPalette, EveryWayOutGivesTheTerminalItsOwnColours) {
  struct Case {
    const char* how;
    std::string keys;
    int signal;
  };
  const Case kCases[] = {{"Q", "Q", 0},
                         {"Ctrl+C", "\x03", 0},
                         {"SIGTERM", "", SIGTERM},
                         {"SIGUSR1", "", SIGUSR1},
                         {"SIGSEGV", "", SIGSEGV}};
  for (const bool themed : {false, true}) {
    for (const auto& c : kCases) {
      SCOPED_TRACE(std::string(c.how) + (themed ? ", themed" : ""));
      PtyOptions options = SixteenColours(true);
      if (themed) options.shellOutput = "\x1b]4;1;rgb:12/34/56\a\x1b]4;14;rgb:fe/dc/ba\a";
      PtySession session(options);
      const auto atStart = session.screen().palette();
      ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 1); }));
      ASSERT_FALSE(SamePalette(session.screen().palette(), atStart)) << "the EGA/VGA colours";
      if (!c.keys.empty()) session.type(c.keys);
      if (c.signal != 0) session.signal(c.signal);
      ASSERT_TRUE(session.waitExit().has_value());
      EXPECT_TRUE(SamePalette(session.screen().palette(), atStart));
    }
  }
}

TEST(TerminalPalette, SuspendedTheTerminalHasItsOwnColours) {
  PtySession session(SixteenColours(true));
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 1); }));
  session.type("\x1a");
  ASSERT_TRUE(session.waitFor([&](auto& s) { return !s.altScreen() && session.stopped(); }));
  EXPECT_TRUE(PaletteIsOwn(session.screen()));
  session.signal(SIGCONT);
  ASSERT_TRUE(session.waitFor([](auto& s) { return s.altScreen() && !PaletteIsOwn(s); }));
  session.type("q");
  ASSERT_TRUE(session.waitExit().has_value());
  EXPECT_TRUE(PaletteIsOwn(session.screen()));
}

// A terminal that does not report its palette: nothing is set, and the display has no
// palette registers, as before.
TEST(TerminalPalette, WithoutAnAnswerNothingChanges) {
  PtySession session(SixteenColours(false));
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 1); }));
  session.type("\r");
  ASSERT_TRUE(session.waitFor(
      [](auto& t) { return ShowsColourSelector(t) && t.text(25, 2, 6) == "<Sp>|R"; }));
  EXPECT_EQ(session.screen().text(23, 2, 28), std::string(28, ' '));
  session.type("\x1b");
  ASSERT_TRUE(session.waitFor([](auto& t) { return ShowsSavePrompt(t); }));
  session.type("n");
  ASSERT_TRUE(session.waitFor([](auto& t) { return ShowsMainMenu(t); }));
  session.type("q");
  ASSERT_TRUE(session.waitExit().has_value());
  EXPECT_EQ(session.output().find("rgb:"), std::string::npos) << "only the questions";
  EXPECT_EQ(session.output().find("\x1b]104"), std::string::npos);
  EXPECT_TRUE(PaletteIsOwn(session.screen()));
}

}  // namespace
}  // namespace zz::e2e
