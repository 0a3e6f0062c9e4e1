/*
 * Draws the 16 by 16 colour patch, its cursor and the read-outs below it on a scripted machine,
 * and compares the text cells with PatchScreen or with plain values. Combination (f, b) stands on
 * row b + 3 in columns 3 * f + 2 and 3 * f + 3, which leaves the gaps at 3 * f + 1 and 3 * f + 4
 * for the cursor's triangles. The screen tests share no state, as each makes its own Session. The
 * key table at the end needs no screen, because MoveColourCursor works on two numbers.
 */
#include "selector/colour_patch.h"

#include <gtest/gtest.h>

#include <string>

#include "pc/attributes.h"
#include "selector_session.h"

namespace zz::selector {
namespace {

using testing::Differences;
using testing::PatchScreen;
using testing::Session;

TEST(ColourPatch, EveryCombinationInItsCellOnAClearedScreen) {
  Session s;
  // A mark in each cell makes one that the clear or the patch missed show up in the comparison.
  s.sm.machine.video.cells.fill(pc::Cell{'#', 0x5A});
  DrawColourPatch(s.sm.machine);
  EXPECT_EQ(Differences(PatchScreen(), s.cells()), "");

  // Spot checks that do not lean on the expected screen above.
  EXPECT_EQ(s.text(3, 1, 7), " QZ QZ ");
  EXPECT_EQ(s.cell(3, 2).attr, pc::kBlackOnBlack);  // invisible
  EXPECT_EQ(s.cell(11, 35).attr, 11 + 16 * 8);      // (11, 8)
  // 15 on 15 is 255, which leaves the attribute as the clear made it.
  EXPECT_EQ(s.cell(18, 47).attr, pc::kWhiteOnBlack);
  EXPECT_EQ(s.text(18, 47, 2), "QZ");
  EXPECT_EQ(s.cell(18, 49).attr, pc::kWhiteOnBlack);  // gap column after the last cell
  // The patch ends at column 49 and row 18. The first cells past it, to the right and below, must
  // be blank and no longer hold the mark.
  EXPECT_EQ(s.cell(18, 50).ch, ' ');
  EXPECT_EQ(s.cell(19, 2).ch, ' ');
}

TEST(ColourPatch, CursorTrianglesSitInTheGapsBesideTheCell) {
  struct Case {
    std::int16_t f, b;
  };
  // The corners put triangles at the outer edges of the patch: columns 1 and 4 of row 3 for (0,
  // 0), columns 46 and 49 of row 18 for (15, 15).
  for (const Case c : {Case{0, 0}, Case{15, 15}, Case{7, 3}, Case{11, 8}}) {
    SCOPED_TRACE("F " + std::to_string(c.f) + " B " + std::to_string(c.b));
    Session s;
    DrawColourPatch(s.sm.machine);
    DrawColourCursor(s.sm.machine, c.f, c.b);
    pc::CellMemory expected = PatchScreen();
    testing::CellOf(expected, c.b + 3, 3 * c.f + 1) = {16, pc::kWhiteOnBlack};
    testing::CellOf(expected, c.b + 3, 3 * c.f + 4) = {17, pc::kWhiteOnBlack};
    EXPECT_EQ(Differences(expected, s.cells()), "");

    EraseColourCursor(s.sm.machine, c.f, c.b);
    EXPECT_EQ(Differences(PatchScreen(), s.cells()), "") << "after the erase";
  }
}

TEST(ColourPatch, ReadoutsNameTheColoursInTheirOwnColour) {
  struct Case {
    std::int16_t colour;
    std::string text;
    std::uint8_t attr;
  };
  // Black is the exception to a name in its own colour: attribute 0 would be invisible, so it is
  // expected in black on white.
  const Case cases[] = {
      {0, "0/Black", pc::kBlackOnWhite}, {8, "8/Dark Grey", 8},
      {11, "11/Light Cyan", 11},         {15, "15/White", 15},
      {13, "13/Light Magenta", 13},      {6, "6/Brown", 6},
  };
  for (const Case& fc : cases) {
    for (const Case& bc : cases) {
      SCOPED_TRACE("F " + std::to_string(fc.colour) + " B " + std::to_string(bc.colour));
      Session s;
      s.sm.machine.video.cells.fill(pc::Cell{'#', 0x5A});
      // The longest read-out first: the 18 cleared cells must take all of it away.
      ShowColourReadouts(s.sm.machine, 13, 13);
      ShowColourReadouts(s.sm.machine, fc.colour, bc.colour);
      for (const auto& [row, c] : {std::pair{20, fc}, std::pair{21, bc}}) {
        const int n = static_cast<int>(c.text.size());
        EXPECT_EQ(s.text(row, 14, 18), c.text + std::string(static_cast<std::size_t>(18 - n), ' '))
            << "row " << row;
        EXPECT_TRUE(zz::testing::RunHasAttr(s.sm.machine, row, 14, n, c.attr)) << "row " << row;
        // The cells after the name are cleared to attribute 0. For 6/Brown, n is 7, so they are
        // the 11 cells from column 21 to 31.
        EXPECT_TRUE(zz::testing::RunHasAttr(s.sm.machine, row, 14 + n, 18 - n, 0)) << "row " << row;
        // Columns 13 and 32 border the 18-cell field; the mark there shows that neither the clear
        // nor the text runs over.
        EXPECT_EQ(s.cell(row, 13), (pc::Cell{'#', 0x5A})) << "row " << row;
        EXPECT_EQ(s.cell(row, 32), (pc::Cell{'#', 0x5A})) << "row " << row;
      }
    }
  }
}

TEST(ColourPatch, ElementReadoutReplacesALongerName) {
  Session s;
  s.sm.machine.video.cells.fill(pc::Cell{'#', 0x5A});
  ShowElementReadout(s.sm.machine, core::kPromptWindowColor);
  EXPECT_EQ(s.text(22, 2, 31), "Element:    PROMPT_WINDOW_COLOR");
  ShowElementReadout(s.sm.machine, core::kBackgroundColor);
  // The name field is 25 cells wide, columns 14 to 38: 16 characters and 9 blanks that remove the
  // end of the longer name. The marks in columns 1, 39 and 40 stay.
  EXPECT_EQ(s.text(22, 1, 40), "#Element:    BACKGROUND_COLOR         ##");
  EXPECT_TRUE(zz::testing::RunHasAttr(s.sm.machine, 22, 2, 37, 15));
}

TEST(ColourPatch, CursorKeys) {
  constexpr std::int16_t kMouse = -1, kKeyboard = 0;
  constexpr std::int16_t kLeft = 75, kRight = 77, kUp = 72, kDown = 80, kHome = 71, kEnd = 79,
                         kPgUp = 73, kPgDn = 81, kCtrlHome = 119, kCtrlEnd = 117;
  using enum CursorMove;
  struct Case {
    std::int16_t scan, mouse, f, b;
    CursorMove outcome;
    std::int16_t toF, toB;
  };
  // A refused move and a key that is no cursor key both leave f and b alone, so it is the outcome
  // that tells them apart.
  const Case cases[] = {
      // Inside the patch: one step.
      {kLeft, kMouse, 5, 5, kMoved, 4, 5},
      {kRight, kMouse, 5, 5, kMoved, 6, 5},
      {kUp, kKeyboard, 5, 5, kMoved, 5, 4},
      {kDown, kKeyboard, 5, 5, kMoved, 5, 6},
      // Past an edge: a wall for the mouse, round to the far side for the keyboard.
      {kLeft, kMouse, 0, 7, kRefused, 0, 7},
      {kLeft, kKeyboard, 0, 7, kMoved, 15, 7},
      {kRight, kMouse, 15, 7, kRefused, 15, 7},
      {kRight, kKeyboard, 15, 7, kMoved, 0, 7},
      {kUp, kMouse, 7, 0, kRefused, 7, 0},
      {kUp, kKeyboard, 7, 0, kMoved, 7, 15},
      {kDown, kMouse, 7, 15, kRefused, 7, 15},
      {kDown, kKeyboard, 7, 15, kMoved, 7, 0},
      {kDown, 1, 7, 15, kRefused, 7, 15},  // any flag but 0 means a mouse
      // Jumps are never refused, also when they change nothing.
      {kHome, kMouse, 9, 4, kMoved, 0, 4},
      {kHome, kMouse, 0, 4, kMoved, 0, 4},
      {kEnd, kMouse, 9, 4, kMoved, 15, 4},
      {kEnd, kMouse, 15, 4, kMoved, 15, 4},
      {kPgUp, kKeyboard, 9, 4, kMoved, 9, 0},
      {kPgDn, kKeyboard, 9, 4, kMoved, 9, 15},
      {kCtrlHome, kMouse, 15, 15, kMoved, 0, 0},
      {kCtrlHome, kMouse, 0, 0, kMoved, 0, 0},
      {kCtrlEnd, kMouse, 0, 0, kMoved, 15, 15},
      {kCtrlEnd, kKeyboard, 15, 15, kMoved, 15, 15},
      // Not cursor keys.
      {0, kMouse, 3, 4, kNoCursorKey, 3, 4},
      {59, kKeyboard, 3, 4, kNoCursorKey, 3, 4},      // F1
      {76, kMouse, 0, 0, kNoCursorKey, 0, 0},         // keypad 5
      {82, kKeyboard, 15, 15, kNoCursorKey, 15, 15},  // Insert
      {118, kMouse, 3, 4, kNoCursorKey, 3, 4},        // Ctrl+PgDn
      {132, kKeyboard, 3, 4, kNoCursorKey, 3, 4},     // Ctrl+PgUp
  };
  for (const Case& c : cases) {
    // The call moves f and b in place, so each case works on copies and c keeps the start for the
    // failure message.
    std::int16_t f = c.f, b = c.b;
    const CursorMove outcome = MoveColourCursor(c.scan, c.mouse, f, b);
    const std::string input = "scan " + std::to_string(c.scan) + " mouse " +
                              std::to_string(c.mouse) + " from (" + std::to_string(c.f) + "," +
                              std::to_string(c.b) + ")";
    EXPECT_EQ(outcome, c.outcome) << input;
    EXPECT_EQ(f, c.toF) << input;
    EXPECT_EQ(b, c.toB) << input;
  }
}

}  // namespace
}  // namespace zz::selector
