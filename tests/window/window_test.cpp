#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pc/scripted_machine.h"
#include "screen/text_screen.h"
#include "window/window.h"
#include "window/window_steps.h"

namespace zz::window {
namespace {

constexpr std::uint8_t kFillChar = 'x';
constexpr std::uint8_t kFillAttr = 0x4E;

// A screen filled with 'x' in a colour no window here uses, so that every cell a window
// writes, and every cell it must leave alone, can be told apart.
class WindowTest : public ::testing::Test {
 protected:
  WindowTest() {
    for (pc::Cell& c : m.video.cells) c = {kFillChar, kFillAttr};
  }

  const pc::Cell& At(int row, int column) const {
    return m.video.cells[static_cast<std::size_t>(pc::CellIndex(row, column))];
  }
  std::string Text(int row, int column, int length) const {
    std::string s;
    for (int i = 0; i < length; ++i) {
      s += static_cast<char>(
          m.video.cells[static_cast<std::size_t>(pc::CellIndex(row, column) + i)].ch);
    }
    return s;
  }

  static WindowRequest Request(int top, int left, int bottom, int right) {
    WindowRequest w;
    w.top = static_cast<std::int16_t>(top);
    w.left = static_cast<std::int16_t>(left);
    w.bottom = static_cast<std::int16_t>(bottom);
    w.right = static_cast<std::int16_t>(right);
    return w;
  }

  pc::ScriptedMachine sm;
  pc::Machine& m = sm.machine;
};

std::string Bytes(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s += static_cast<char>(c);
  return s;
}

// Interior rows 5 and 6, columns 10 to 13: the frame is rows 4 to 7, columns 9 to 14.
TEST_F(WindowTest, EveryFrameStyleDrawsItsLinesAndClearsTheInterior) {
  struct Case {
    int style;
    std::string frameText;
    std::string top, middle, bottom;
  };
  const std::vector<Case> cases = {
      {0, "", "      ", "      ", "      "},
      {1, "", Bytes({218, 196, 196, 196, 196, 191}), Bytes({179, 32, 32, 32, 32, 179}),
       Bytes({192, 196, 196, 196, 196, 217})},
      {2, "", Bytes({201, 205, 205, 205, 205, 187}), Bytes({186, 32, 32, 32, 32, 186}),
       Bytes({200, 205, 205, 205, 205, 188})},
      {3, "", Bytes({214, 196, 196, 196, 196, 183}), Bytes({186, 32, 32, 32, 32, 186}),
       Bytes({211, 196, 196, 196, 196, 189})},
      {4, "", Bytes({213, 205, 205, 205, 205, 184}), Bytes({179, 32, 32, 32, 32, 179}),
       Bytes({212, 205, 205, 205, 205, 190})},
      {5, "", Bytes({220, 220, 220, 220, 220, 220}), Bytes({221, 32, 32, 32, 32, 222}),
       Bytes({223, 223, 223, 223, 223, 223})},
      {6, "*", "******", "*    *", "******"},
      // A longer frame text stands whole at both ends; only its first character fills.
      {6, "<>", "<><<<<<>", "<>    <>", "<><<<<<>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("style " + std::to_string(c.style) + " frame text \"" + c.frameText + "\"");
    for (pc::Cell& cell : m.video.cells) cell = {kFillChar, kFillAttr};
    WindowRequest w = Request(5, 10, 6, 13);
    w.boxStyle = static_cast<std::int16_t>(c.style);
    w.frameText = c.frameText;
    w.fg = 14;
    w.bg = 1;
    DrawWindow(m, w);
    const int length = static_cast<int>(c.top.size());
    EXPECT_EQ(Text(4, 9, length), c.top);
    EXPECT_EQ(Text(5, 9, length), c.middle);
    EXPECT_EQ(Text(6, 9, length), c.middle);
    EXPECT_EQ(Text(7, 9, length), c.bottom);
    for (int row = 4; row <= 7; ++row) {
      for (int column = 9; column < 9 + length; ++column) {
        EXPECT_EQ(At(row, column).attr, 30) << "row " << row << " column " << column;
      }
    }
    EXPECT_EQ(At(4, 9 + length).ch, kFillChar);
    EXPECT_EQ(At(3, 9).ch, kFillChar);
    EXPECT_EQ(At(8, 9).ch, kFillChar);
    EXPECT_EQ(w.boxStyle, c.style);
  }
}

TEST_F(WindowTest, BoxStyleOutsideTheRangeDrawsABlankBorderAndBecomesZero) {
  for (int style : {9, 7, -1}) {
    SCOPED_TRACE("style " + std::to_string(style));
    WindowRequest w = Request(5, 10, 5, 13);
    w.boxStyle = static_cast<std::int16_t>(style);
    DrawWindow(m, w);
    EXPECT_EQ(w.boxStyle, 0);
    EXPECT_EQ(Text(4, 9, 6), "      ");
    EXPECT_EQ(Text(5, 9, 6), "      ");
    EXPECT_EQ(Text(6, 9, 6), "      ");
  }
}

// Interior width 10: top line of 12, so a title of up to 12 - 2 - 3 = 7 characters fits
// (12 - 3 - 3 = 6 with the frame text style).
TEST_F(WindowTest, TitleIsSetInWhenItFitsAndLeftOutWhenNot) {
  const std::string single = Bytes({218}), h = Bytes({196}), end = Bytes({191});
  struct Case {
    int style;
    std::string title;
    std::string top;
  };
  const std::vector<Case> cases = {
      {1, "ABCDEFG", single + "[ABCDEFG]" + h + end},
      {1, "ABCDEFGH", single + std::string(10, static_cast<char>(196)) + end},
      {1, "A", single + "[A]" + std::string(7, static_cast<char>(196)) + end},
      {0, "Hi", " [Hi]       "},
      {6, "ABCDEF", "** ABCDEF **"},
      {6, "ABCDEFG", "************"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("style " + std::to_string(c.style) + " title " + c.title);
    WindowRequest w = Request(5, 10, 6, 19);
    w.boxStyle = static_cast<std::int16_t>(c.style);
    w.frameText = "*";
    w.title = c.title;
    DrawWindow(m, w);
    EXPECT_EQ(Text(4, 9, 12), c.top);
    EXPECT_EQ(At(4, 21).ch, kFillChar);
  }
}

TEST_F(WindowTest, TitleColourAppliesToTheTitleCharactersOnly) {
  WindowRequest w = Request(5, 10, 6, 19);
  w.fg = 7;
  w.bg = 1;
  w.titleColour = 14;
  w.title = "Menu";
  DrawWindow(m, w);
  ASSERT_EQ(Text(4, 9, 12), Bytes({218, '[', 'M', 'e', 'n', 'u', ']', 196, 196, 196, 196, 191}));
  for (int column = 9; column <= 20; ++column) {
    const int expected = (column >= 11 && column <= 14) ? 30 : 23;
    EXPECT_EQ(At(4, column).attr, expected) << "column " << column;
  }

  WindowRequest plain = Request(5, 10, 6, 19);
  plain.fg = 7;
  plain.bg = 1;
  plain.titleColour = -1;
  plain.title = "Menu";
  DrawWindow(m, plain);
  for (int column = 9; column <= 20; ++column) EXPECT_EQ(At(4, column).attr, 23) << column;
}

TEST_F(WindowTest, OneShotOptionsComeBackReset) {
  WindowRequest w = Request(5, 10, 8, 20);
  w.title = "much too long a title for this window";
  w.shadow = 5;
  w.explode = -1;
  w.boxStyle = 2;
  DrawWindow(m, w);
  EXPECT_EQ(w.title, "");
  EXPECT_EQ(w.shadow, 0);
  EXPECT_EQ(w.explode, 0);
  EXPECT_EQ(w.boxStyle, 2);
  EXPECT_EQ(w.top, 5);
  EXPECT_EQ(w.right, 20);
}

TEST_F(WindowTest, AttributeTwoFiftyFiveWritesCharactersAndKeepsColours) {
  WindowRequest w = Request(5, 10, 5, 13);
  w.fg = 15;
  w.bg = 15;
  DrawWindow(m, w);
  EXPECT_EQ(Text(4, 9, 6), Bytes({218, 196, 196, 196, 196, 191}));
  EXPECT_EQ(Text(5, 9, 6), Bytes({179, 32, 32, 32, 32, 179}));
  for (int row = 4; row <= 6; ++row) {
    for (int column = 9; column <= 14; ++column) EXPECT_EQ(At(row, column).attr, kFillAttr);
  }
}

// Interior columns 78 to 80: each frame line runs on into column 1 of the next row.
TEST_F(WindowTest, FrameIsNotClippedAtTheRightEdge) {
  WindowRequest w = Request(5, 78, 5, 80);
  DrawWindow(m, w);
  EXPECT_EQ(Text(4, 77, 4), Bytes({218, 196, 196, 196}));
  EXPECT_EQ(At(5, 1).ch, 191);
  EXPECT_EQ(Text(5, 77, 4), Bytes({179, 32, 32, 32}));
  EXPECT_EQ(At(6, 1).ch, 179);
  EXPECT_EQ(At(7, 1).ch, 217);
  EXPECT_EQ(At(5, 2).ch, kFillChar);
}

// Interior columns 56 to 75, rows 5 to 12; the frame covers rows 4 to 13, columns 55 to 76.
TEST_F(WindowTest, ShadowCodesChooseKindColourAndSide) {
  struct Case {
    int code;
    int sideColumn;          // first of the two side-strip columns (rows 5 to 14)
    int stripFrom, stripTo;  // row 14
    int attr;
    bool solid;
  };
  const std::vector<Case> cases = {
      {-1, 53, 54, 74, 0, false},     {-2, 53, 54, 74, 8, false}, {-3, 77, 57, 78, 0, false},
      {-4, 77, 57, 78, 8, false},     {5, 53, 54, 75, 5, true},   {256 + 8, 77, 57, 78, 8, true},
      {-32768, 77, 57, 78, 8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("shadow " + std::to_string(c.code));
    for (pc::Cell& cell : m.video.cells) cell = {kFillChar, kFillAttr};
    WindowRequest w = Request(5, 56, 12, 75);
    w.shadow = static_cast<std::int16_t>(c.code);
    DrawWindow(m, w);
    for (int row = 2; row <= 16; ++row) {
      for (int column = 50; column <= 80; ++column) {
        if (row >= 4 && row <= 13 && column >= 55 && column <= 76) continue;  // the frame
        const bool inSide =
            row >= 5 && row <= 14 && (column == c.sideColumn || column == c.sideColumn + 1);
        const bool inStrip = row == 14 && column >= c.stripFrom && column <= c.stripTo;
        const pc::Cell& cell = At(row, column);
        if (inSide || inStrip) {
          EXPECT_EQ(cell.attr, c.attr) << "row " << row << " column " << column;
          EXPECT_EQ(cell.ch, c.solid ? 176 : kFillChar) << "row " << row << " column " << column;
        } else {
          EXPECT_EQ(cell, (pc::Cell{kFillChar, kFillAttr}))
              << "row " << row << " column " << column;
        }
      }
    }
  }
}

// The rectangles an exploding window is drawn at, each checked on the screen at the time.
struct Explosion {
  std::vector<FrameRect> steps;
  bool eachStepOnScreen = true;
};

Explosion Explode(pc::Machine& m, WindowRequest w) {
  Explosion e;
  w.explode = -1;
  DrawWindow(m, w, [&](const FrameRect& r) {
    e.steps.push_back(r);
    auto at = [&](int row, int column) {
      return m.video.cells[static_cast<std::size_t>(pc::CellIndex(row, column))].ch;
    };
    if (at(r.top - 1, r.left - 1) != 218 || at(r.bottom + 1, r.right + 1) != 217 ||
        at(r.top, r.left - 1) != 179) {
      e.eachStepOnScreen = false;
    }
  });
  return e;
}

TEST_F(WindowTest, ExplodeGrowsFromTheCentreInSteps) {
  struct Case {
    FrameRect window;
    std::vector<FrameRect> steps;
  };
  const std::vector<Case> cases = {
      {{5, 56, 12, 75}, {{8, 63, 9, 68}, {7, 60, 10, 71}, {6, 57, 11, 74}, {5, 56, 12, 75}}},
      // Width 1 and height 1 do not grow in that direction.
      {{5, 40, 12, 40}, {{8, 40, 9, 40}, {7, 40, 10, 40}, {6, 40, 11, 40}, {5, 40, 12, 40}}},
      {{5, 56, 5, 75}, {{5, 63, 5, 68}, {5, 60, 5, 71}, {5, 57, 5, 74}, {5, 56, 5, 75}}},
      {{5, 40, 5, 40}, {{5, 40, 5, 40}}},
      // An odd size starts from the centre cell itself, which is never drawn alone.
      {{5, 10, 9, 16}, {{6, 10, 8, 16}, {5, 10, 9, 16}}},
  };
  for (const Case& c : cases) {
    const FrameRect& r = c.window;
    SCOPED_TRACE("rows " + std::to_string(r.top) + "-" + std::to_string(r.bottom) + " columns " +
                 std::to_string(r.left) + "-" + std::to_string(r.right));
    const Explosion e = Explode(m, Request(r.top, r.left, r.bottom, r.right));
    EXPECT_EQ(e.steps, c.steps);
    EXPECT_TRUE(e.eachStepOnScreen);
  }
}

TEST_F(WindowTest, ExplodeEndsWithTheSameScreenAsAPlainWindowAndDrawsEveryStepWhole) {
  WindowRequest w = Request(5, 56, 12, 75);
  w.shadow = 256 + 8;
  w.title = "Ab";
  w.titleColour = 14;

  pc::ScriptedMachine plain;
  for (pc::Cell& c : plain.machine.video.cells) c = {kFillChar, kFillAttr};
  WindowRequest once = w;
  DrawWindow(plain.machine, once);

  int stepsWithTitleAndShadow = 0;
  WindowRequest grow = w;
  grow.explode = -1;
  DrawWindow(m, grow, [&](const FrameRect& r) {
    const bool title = At(r.top - 1, r.left).ch == '[' && At(r.top - 1, r.left + 1).ch == 'A' &&
                       At(r.top - 1, r.left + 1).attr == 14;
    const bool shadow = At(r.bottom + 2, r.right + 3).ch == 176 && At(r.top, r.right + 2).ch == 176;
    if (title && shadow) ++stepsWithTitleAndShadow;
  });
  EXPECT_EQ(stepsWithTitleAndShadow, 4);
  EXPECT_TRUE(m.video.cells == plain.machine.video.cells);
}

}  // namespace
}  // namespace zz::window
