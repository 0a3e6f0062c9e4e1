// The main menu as it appears in terminals of each colour depth.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/screens.h"
#include "support/pty_session.h"

namespace zz::e2e {
namespace {

using testing::EmulatedTerminal;
using testing::PtyOptions;
using testing::PtySession;

void ExpectColours(const EmulatedTerminal& s, int row, int column, int length,
                   std::array<int, 3> fg, std::array<int, 3> bg) {
  for (int c = column; c < column + length; ++c) {
    const auto cell = s.cell(row, c);
    // A blank's ink cannot be seen.
    if (cell.glyph != U' ') {
      EXPECT_TRUE(cell.fg.rgbIs(static_cast<std::uint8_t>(fg[0]), static_cast<std::uint8_t>(fg[1]),
                                static_cast<std::uint8_t>(fg[2])))
          << "foreground at " << row << "," << c << ": " << int{cell.fg.r} << " " << int{cell.fg.g}
          << " " << int{cell.fg.b};
    }
    EXPECT_TRUE(cell.bg.rgbIs(static_cast<std::uint8_t>(bg[0]), static_cast<std::uint8_t>(bg[1]),
                              static_cast<std::uint8_t>(bg[2])))
        << "background at " << row << "," << c << ": " << int{cell.bg.r} << " " << int{cell.bg.g}
        << " " << int{cell.bg.b};
  }
}

constexpr std::array<int, 3> kGrey = {0xAA, 0xAA, 0xAA};
constexpr std::array<int, 3> kBlack = {0, 0, 0};
constexpr std::array<int, 3> kWhite = {0xFF, 0xFF, 0xFF};

TEST(MainMenu, TextsFrameAndHighlightIn24BitColour) {
  PtySession session(PtyOptions::Sized(100, 30));
  ASSERT_TRUE(session.waitFor([](auto& s) { return ShowsMainMenu(s); })) << session.screen().dump();
  const auto& s = session.screen();
  EXPECT_TRUE(s.altScreen());
  EXPECT_FALSE(s.cursorVisible());
  EXPECT_EQ(s.mouseMode(), 3) << "any-motion mouse reporting";

  EXPECT_EQ(s.text(13, 21, 38), "Type configuration number (1..0), then");
  EXPECT_EQ(s.text(14, 24, 33), "select color configuration option");
  ExpectColours(s, 2, 26, 29, kGrey, kBlack);
  ExpectColours(s, 1, 1, 80, kGrey, kBlack);  // the cleared screen in attribute 7

  // The single-line frame around rows 7 to 9, columns 31 to 49.
  EXPECT_EQ(s.text(6, 30, 1), "┌");
  EXPECT_EQ(s.text(6, 50, 1), "┐");
  EXPECT_EQ(s.text(10, 30, 21), "└───────────────────┘");
  for (int row = 7; row <= 9; ++row) {
    EXPECT_EQ(s.text(row, 30, 1), "│") << row;
    EXPECT_EQ(s.text(row, 50, 1), "│") << row;
  }
  const int title = s.find(6, "Select Option");
  ExpectColours(s, 6, title, 13, kWhite, kBlack);

  EXPECT_EQ(HighlightedItem(s), 1);
  ExpectColours(s, 7, 31, 19, kBlack, kWhite);  // attribute 240: black on bright white
  ExpectColours(s, 8, 31, 19, kGrey, kBlack);
  ExpectColours(s, 9, 31, 19, kGrey, kBlack);

  // The screen sits at the top left; the rest of the window is blank and black, as the
  // display's border, whatever the terminal's own background.
  for (const auto& [row, column] : {std::pair{1, 81}, {26, 1}, {30, 100}, {12, 90}}) {
    const auto cell = s.cell(row, column);
    EXPECT_EQ(cell.glyph, U' ') << row << "," << column;
    EXPECT_TRUE(!cell.bg.isDefault && cell.bg.rgbIs(0, 0, 0)) << row << "," << column;
  }
  EXPECT_TRUE(std::filesystem::exists(session.directory() / "QZ0.CFG"));
}

TEST(MainMenu, FewerColoursOrNone) {
  struct Case {
    const char* term;
    const char* colourTerm;
    bool highlightIndexed;
    int highlightBg;  // the terminal's colour index of the highlight, where indexed
    bool highlightBlinks;
    int textFg;
    bool mouse;
  };
  const Case kCases[] = {
      {"xterm-256color", "", true, 231, false, 248, true},  // the cube's white, a ramp grey
      // The Linux console's bright backgrounds are its dark ones with the blink attribute.
      {"linux", "", true, 7, true, 7, false},
      {"xterm", "", true, 15, false, 7, true},       // terminfo counts 8, xterm shows 16
      {"ansi", "", true, 7, false, 7, false},        // 8 colours of a terminal not known to show 16
      {"xterm-mono", "", false, 0, false, 0, true},  // reverse video
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.term);
    PtySession session(PtyOptions::Terminal(c.term, c.colourTerm));
    ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 1); }))
        << session.screen().dump();
    const auto highlight = session.screen().cell(7, 31);
    const auto text = session.screen().cell(2, 26);
    if (c.highlightIndexed) {
      EXPECT_TRUE(highlight.bg.indexed);
      EXPECT_EQ(highlight.bg.index, c.highlightBg);
      EXPECT_EQ(highlight.blink, c.highlightBlinks);
      EXPECT_TRUE(text.fg.indexed);
      EXPECT_EQ(text.fg.index, c.textFg);
    } else {
      EXPECT_TRUE(highlight.reverse);
      EXPECT_FALSE(text.reverse);
    }
    EXPECT_EQ(session.screen().mouseMode() != 0, c.mouse);
  }
}

TEST(MainMenu, DigitSwitchesTheConfigurationFile) {
  PtySession session;
  ASSERT_TRUE(session.waitFor([](auto& s) { return ShowsMainMenu(s); }));
  session.type("5");
  ASSERT_TRUE(session.waitFor([](auto& s) { return ShowsMainMenu(s, '5'); }))
      << session.screen().dump();
  EXPECT_EQ(HighlightedItem(session.screen()), 1);
  EXPECT_TRUE(std::filesystem::exists(session.directory() / "QZ5.CFG"));
}

}  // namespace
}  // namespace zz::e2e
