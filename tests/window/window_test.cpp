/*
 * Draws windows into the text screen of a scripted machine and checks the cells that result, both
 * characters and colours. A test fills in a request, passes it to DrawWindow and compares a region
 * of the screen with a drawn picture, where the fill character marks what must stay untouched.
 * Requests give the interior, counted from row 1 and column 1, and the frame lies outside it.
 * DrawWindow also changes the request, so the tests check what comes back in it and use a fresh
 * one or a copy for each drawing. For exploding windows, a callback looks at the screen after each
 * step.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pc/attributes.h"
#include "pc/scripted_machine.h"
#include "screen/text_screen.h"
#include "support/screen_picture.h"
#include "window/window.h"
#include "window/window_steps.h"

namespace zz::window {
namespace {

using testing::ShowsColours;
using testing::ShowsPicture;

constexpr std::uint8_t kFillChar = 'x';
// Colour 14 on 4, as the high four bits hold the background.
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

  static WindowRequest Request(int top, int left, int bottom, int right) {
    WindowRequest w;
    w.top = static_cast<std::int16_t>(top);
    w.left = static_cast<std::int16_t>(left);
    w.bottom = static_cast<std::int16_t>(bottom);
    w.right = static_cast<std::int16_t>(right);
    return w;
  }

  pc::ScriptedMachine sm;
  // A reference into sm, which must therefore be declared, and so constructed, first.
  pc::Machine& m = sm.machine;
};

// Interior rows 5 and 6, columns 10 to 13: the frame is rows 4 to 7, columns 9 to 14. The
// pictures show rows 3 to 8 from column 8; x is the fill the window leaves alone, w the
// window's colours, 14 on 1.
constexpr std::string_view kFrameColours = R"(
xxxxxxxx
xwwwwwwx
xwwwwwwx
xwwwwwwx
xwwwwwwx
xxxxxxxx
)";
// A frame text of two characters widens the frame to 8 columns. The left edge stays at column 9
// and the extra width goes to the right, so the frame ends at column 16.
constexpr std::string_view kWideFrameColours = R"(
xxxxxxxxxx
xwwwwwwwwx
xwwwwwwwwx
xwwwwwwwwx
xwwwwwwwwx
xxxxxxxxxx
)";

TEST_F(WindowTest, EveryFrameStyleDrawsItsLinesAndClearsTheInterior) {
  struct Case {
    int style;
    std::string frameText;
    std::string_view picture;
    std::string_view colours = kFrameColours;
  };
  // Styles 3 and 4 mix single and double lines: in 3 the sides are double, in 4 the top and
  // bottom. Style 6 builds the frame from the request's frame text.
  const std::vector<Case> cases = {
      {0, "", R"(
xxxxxxxx
x      x
x      x
x      x
x      x
xxxxxxxx
)"},
      {1, "", R"(
xxxxxxxx
x┌────┐x
x│    │x
x│    │x
x└────┘x
xxxxxxxx
)"},
      {2, "", R"(
xxxxxxxx
x╔════╗x
x║    ║x
x║    ║x
x╚════╝x
xxxxxxxx
)"},
      {3, "", R"(
xxxxxxxx
x╓────╖x
x║    ║x
x║    ║x
x╙────╜x
xxxxxxxx
)"},
      {4, "", R"(
xxxxxxxx
x╒════╕x
x│    │x
x│    │x
x╘════╛x
xxxxxxxx
)"},
      {5, "", R"(
xxxxxxxx
x▄▄▄▄▄▄x
x▌    ▐x
x▌    ▐x
x▀▀▀▀▀▀x
xxxxxxxx
)"},
      {6, "*", R"(
xxxxxxxx
x******x
x*    *x
x*    *x
x******x
xxxxxxxx
)"},
      // A longer frame text stands whole at both ends; only its first character fills.
      {6, "<>", R"(
xxxxxxxxxx
x<><<<<<>x
x<>    <>x
x<>    <>x
x<><<<<<>x
xxxxxxxxxx
)",
       kWideFrameColours},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("style " + std::to_string(c.style) + " frame text \"" + c.frameText + "\"");
    // Filled again for each case; otherwise the wider or earlier frames could hide a cell that
    // this one failed to write or wrongly wrote.
    for (pc::Cell& cell : m.video.cells) cell = {kFillChar, kFillAttr};
    WindowRequest w = Request(5, 10, 6, 13);
    w.boxStyle = static_cast<std::int16_t>(c.style);
    w.frameText = c.frameText;
    w.fg = 14;
    w.bg = 1;
    DrawWindow(m, w);
    EXPECT_TRUE(ShowsPicture(m, {.row = 3, .column = 8}, c.picture));
    // 30 is the attribute of 14 on 1: 1 * 16 + 14. The interior has to carry it as well as the
    // frame.
    EXPECT_TRUE(ShowsColours(m, {.row = 3, .column = 8}, c.colours, {{'x', kFillAttr}, {'w', 30}}));
    EXPECT_EQ(w.boxStyle, c.style);
  }
}

TEST_F(WindowTest, BoxStyleOutsideTheRangeDrawsABlankBorderAndBecomesZero) {
  // Valid styles run from 0 to 6, so 7 is the first value above the range and -1 the first below
  // it.
  for (int style : {9, 7, -1}) {
    SCOPED_TRACE("style " + std::to_string(style));
    WindowRequest w = Request(5, 10, 5, 13);
    w.boxStyle = static_cast<std::int16_t>(style);
    DrawWindow(m, w);
    EXPECT_EQ(w.boxStyle, 0);
    EXPECT_TRUE(ShowsPicture(m, {.row = 3, .column = 8}, R"(
xxxxxxxx
x      x
x      x
x      x
xxxxxxxx
)"));
  }
}

// Interior width 10: top line of 12, so a title of up to 12 - 2 - 3 = 7 characters fits
// (12 - 3 - 3 = 6 with the frame text style).
TEST_F(WindowTest, TitleIsSetInWhenItFitsAndLeftOutWhenNot) {
  struct Case {
    int style;
    std::string title;
    std::string_view top;  // columns 9 to 21: the top line and the fill after it
  };
  // Each style is tried with the longest title that fits and one character more. "ABCDEFG" takes 9
  // cells with its brackets and leaves one line character before the corner; the frame text style
  // sets the title between spaces and two frame characters. The x at column 21 shows that no top
  // line runs too far.
  const std::vector<Case> cases = {
      {1, "ABCDEFG", "┌[ABCDEFG]─┐x"}, {1, "ABCDEFGH", "┌──────────┐x"},
      {1, "A", "┌[A]───────┐x"},       {0, "Hi", " [Hi]       x"},
      {6, "ABCDEF", "** ABCDEF **x"},  {6, "ABCDEFG", "************x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("style " + std::to_string(c.style) + " title " + c.title);
    WindowRequest w = Request(5, 10, 6, 19);
    w.boxStyle = static_cast<std::int16_t>(c.style);
    w.frameText = "*";
    w.title = c.title;
    DrawWindow(m, w);
    EXPECT_TRUE(ShowsPicture(m, {.row = 4, .column = 9}, c.top));
  }
}

TEST_F(WindowTest, TitleColourAppliesToTheTitleCharactersOnly) {
  WindowRequest w = Request(5, 10, 6, 19);
  w.fg = 7;
  w.bg = 1;
  w.titleColour = 14;
  w.title = "Menu";
  DrawWindow(m, w);
  ASSERT_TRUE(ShowsPicture(m, {.row = 4, .column = 9}, "┌[Menu]────┐"));
  // 23 is 7 on 1, the window's own colour, and 30 is 14 on 1. The brackets keep 23; only the four
  // letters change.
  EXPECT_TRUE(ShowsColours(m, {.row = 4, .column = 9}, "..TTTT......", {{'.', 23}, {'T', 30}}));

  WindowRequest plain = Request(5, 10, 6, 19);
  plain.fg = 7;
  plain.bg = 1;
  // -1 gives the title the window's colour. This window is drawn over the first, so the loop also
  // shows that the earlier title's colour is gone.
  plain.titleColour = -1;
  plain.title = "Menu";
  DrawWindow(m, plain);
  for (int column = 9; column <= 20; ++column) EXPECT_EQ(At(4, column).attr, 23) << column;
}

TEST_F(WindowTest, OneShotOptionsComeBackReset) {
  WindowRequest w = Request(5, 10, 8, 20);
  // The title does not fit and is never shown, yet it must be cleared like one that was. Style and
  // position are not one-shot and stay, so the same request can draw a plain window next.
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
  // 15 on 15 makes 15 * 16 + 15 = 255, which DrawWindow takes as leaving the attributes alone. The
  // characters change, while each cell keeps the fill's colour.
  w.fg = 15;
  w.bg = 15;
  DrawWindow(m, w);
  EXPECT_TRUE(ShowsPicture(m, {.row = 4, .column = 9}, R"(
┌────┐
│    │
└────┘
)"));
  EXPECT_TRUE(ShowsColours(m, {.row = 4, .column = 9}, R"(
xxxxxx
xxxxxx
xxxxxx
)",
                           {{'x', kFillAttr}}));
}

// Interior columns 78 to 80: each frame line runs on into column 1 of the next row.
TEST_F(WindowTest, FrameIsNotClippedAtTheRightEdge) {
  // The frame spans columns 77 to 81. Cells are numbered straight through the rows, so column 81
  // of row 4 is column 1 of row 5, and the right side appears one row lower, in rows 5 to 7.
  WindowRequest w = Request(5, 78, 5, 80);
  DrawWindow(m, w);
  EXPECT_TRUE(ShowsPicture(m, {.row = 4, .column = 77}, R"(
┌───
│
└───
)"));
  EXPECT_TRUE(ShowsPicture(m, {.row = 5, .column = 1}, R"(
┐x
│x
┘x
)"));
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
  // The transparent kinds recolour the cells and leave the characters; the solid kind also writes
  // character 176. Of the positive codes, 5 falls on the left and 256 + 8 on the right, with
  // colour 8 from its low byte. On the left a solid strip reaches column 75, one further than a
  // transparent one. The lowest 16-bit value acts like -4.
  const std::vector<Case> cases = {
      {-1, 53, 54, 74, pc::kBlackOnBlack, false},
      {-2, 53, 54, 74, pc::kDarkGreyOnBlack, false},
      {-3, 77, 57, 78, pc::kBlackOnBlack, false},
      {-4, 77, 57, 78, pc::kDarkGreyOnBlack, false},
      {5, 53, 54, 75, 5, true},  // a solid shadow takes the code's low byte
      {256 + 8, 77, 57, 78, 8, true},
      {-32768, 77, 57, 78, pc::kDarkGreyOnBlack, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("shadow " + std::to_string(c.code));
    for (pc::Cell& cell : m.video.cells) cell = {kFillChar, kFillAttr};
    WindowRequest w = Request(5, 56, 12, 75);
    w.shadow = static_cast<std::int16_t>(c.code);
    DrawWindow(m, w);
    // The area checked is larger than the window and its shadow, so a stray write beside them
    // fails too.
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
          // Outside the shadow both character and attribute must still be the fill.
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

// Takes the request by value, since DrawWindow resets its one-shot options. Returns the steps in
// the order drawn.
Explosion Explode(pc::Machine& m, WindowRequest w) {
  Explosion e;
  w.explode = -1;
  DrawWindow(m, w, [&](const FrameRect& r) {
    e.steps.push_back(r);
    auto at = [&](int row, int column) {
      return m.video.cells[static_cast<std::size_t>(pc::CellIndex(row, column))].ch;
    };
    // r is the interior, so the corners lie one cell outside it. 218 and 217 are the top left and
    // bottom right corners of a single-line frame and 179 its side; checking them inside the
    // callback shows that each step is on the screen before the next begins. One miss leaves the
    // flag false for good.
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
  // Rectangles read top, left, bottom, right. Each step adds one row and three columns on each
  // side until the window's edge: rows 5 to 12 go through heights 2, 4, 6 and 8, columns 56 to 75
  // through widths 6, 12, 18 and 20. The last step is the whole window. In the odd case the centre
  // is row 7, column 13, and one step gives rows 6 to 8 and columns 10 to 16, already the full
  // width.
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
  // A copy, because drawing clears the title and the shadow, and w must still have both for the
  // exploding window.
  WindowRequest once = w;
  DrawWindow(plain.machine, once);

  int stepsWithTitleAndShadow = 0;
  WindowRequest grow = w;
  grow.explode = -1;
  DrawWindow(m, grow, [&](const FrameRect& r) {
    // The top line is one row above the interior and its corner one column to the left, so the
    // bracket stands at r.left and the first letter after it. Even the first step, with a top line
    // of 8, has room: 8 - 2 - 3 = 3 characters for a title of two.
    const bool title = At(r.top - 1, r.left).ch == '[' && At(r.top - 1, r.left + 1).ch == 'A' &&
                       At(r.top - 1, r.left + 1).attr == 14;
    // The shadow is on the right: its side strip is at right + 2 and right + 3, beyond the frame,
    // and its bottom strip at bottom + 2. For the full window the two cells are row 14, column 78
    // and row 5, column 77.
    const bool shadow = At(r.bottom + 2, r.right + 3).ch == 176 && At(r.top, r.right + 2).ch == 176;
    if (title && shadow) ++stepsWithTitleAndShadow;
  });
  // This window grows in four steps, so the title and shadow must be there in every one and not be
  // used up by the first.
  EXPECT_EQ(stepsWithTitleAndShadow, 4);
  // The whole screen is compared, so a shadow left behind by a smaller step would show.
  EXPECT_TRUE(m.video.cells == plain.machine.video.cells);
}

}  // namespace
}  // namespace zz::window
