/*
 * Runs the whole colour selector against a scripted machine. A test queues keys, mouse motion,
 * clicks and screen copies on its Session, then calls RunColourSelector or ResumeColourSelector,
 * which uses up the steps until an Esc or a click of both buttons leads to the save prompt. The
 * steps must be queued before the call, and the last one must leave the selector. The tests then
 * look at the copied screens, the colour scheme and SelectorState, and at times at the palette,
 * the tones or the mouse driver. Expected screens are put together from PatchScreen, DrawPreview
 * and text pictures.
 */
#include "selector/colour_selector.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "mouse/mouse_services.h"
#include "pc/attributes.h"
#include "selector/colour_patch.h"
#include "selector/preview.h"
#include "selector_session.h"
#include "support/palette_picture.h"

namespace zz::selector {
namespace {

using testing::CellOf;
using testing::Differences;
using testing::kEnter;
using testing::kEsc;
using testing::kSpace;
using testing::PatchScreen;
using testing::Session;
using zz::testing::ShowsPicture;

using pc::scan::kDown;
using pc::scan::kEnd;
using pc::scan::kLeft;
using pc::scan::kRight;
using pc::scan::kUp;

core::ColourElement Colours(int fg, int bg) {
  return {static_cast<std::int16_t>(fg), static_cast<std::int16_t>(bg)};
}

// Row 11 of the patch, the colours on background 8, where the cursor of the first elements
// of the default scheme stands: its triangles in the gaps beside its cell.
constexpr zz::testing::Place kRow11{.row = 11, .column = 1, .width = 49};

// The preview of the scheme as DrawPreview paints it over the cleared patch screen.
void PutPreview(pc::CellMemory& cells, const core::ColourScheme& scheme) {
  // The reference is drawn on a machine of its own, so the screen under test is not disturbed. It
  // relies on DrawPreview itself: a mistake there shows in the preview's own tests, not here.
  Session reference;
  reference.p.state.currentScheme = scheme;
  DrawColourPatch(reference.sm.machine);
  DrawPreview(reference.p);
  for (int row = 3; row <= 23; ++row) {
    for (int column = 50; column <= 80; ++column) {
      CellOf(cells, row, column) = reference.cell(row, column);
    }
  }
}

// Cells the redraw owns: spoiling them shows whether it really draws them again.
void SpoilRedrawnCells(pc::Machine& m, std::int16_t f, std::int16_t b) {
  screen::PaintRegion(m, 3, 50, 23, 80, 0x5A);
  // The widths are those of the fields: 18 cells for each colour read-out, 25 for the element
  // name.
  screen::PrintAt(m, std::string(18, 'x'), 20, 14, 0x5A);
  screen::PrintAt(m, std::string(18, 'x'), 21, 14, 0x5A);
  screen::PrintAt(m, std::string(25, 'x'), 22, 14, 0x5A);
  screen::PrintAt(m, "x", static_cast<std::int16_t>(b + 3), static_cast<std::int16_t>(3 * f + 1),
                  0x5A);
  screen::PrintAt(m, "x", static_cast<std::int16_t>(b + 3), static_cast<std::int16_t>(3 * f + 4),
                  0x5A);
}

// The colour selector as it opens on element 1 of the default scheme, 11 on 8: the patch
// with the cursor's triangles beside (11, 8), the read-outs, the preview and the help.
constexpr std::string_view kEntryScreen = R"(
                            QZ1.CFG Color Selector

 QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ        Background Colors
 QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ      ┌[QZ Window]─────────┐
 QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ      │Std. Cursor Colors  │
 QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ      │Zoltie, Olan, Tavvie│
 QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ      │Quillon, Pim, Ilse, │
 QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ      │& Vanto.  Thank you.│
 QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ      │Tagged Tomas Vendle │
 QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ      │Edited Field Colors │
 QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ►QZ◄QZ QZ QZ QZ      │Cursor AND Tagged   │
 QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ      │Blitzwerk did this. │
 QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ      └────────────────────┘
 QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ      Made in the Shade
 QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ      ┌[Prompt Window]─────┐
 QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ      │Prompt Input Field  │
 QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ      └────────────────────┘
 QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ
                                                      ┌[Info Window]───────┐
 Foreground: 11/Light Cyan                            │Informational Text  │
 Background: 8/Dark Grey                              └────────────────────┘
 Element:    BACKGROUND_COLOR
 Press P for palette settings                        This is the QZ Help Line
 Use Up/Down/Right/Left/PgUp/PgDn/Home/End keys  to move around color patch then
 <Sp>=NoChange/Next Element  <Enter>=Change Color/Next Element   <Esc>=Exit/Save
)";

// The read-outs on rows 20 and 21, columns 1 to 49, in their own colours: c light cyan
// (11), g dark grey (8), k the cleared rest of the field (0); . white (15).
constexpr std::string_view kReadoutColours = R"(
.............ccccccccccccckkkkk..................
.............gggggggggggkkkkkkk..................
)";

TEST(ColourSelector, EntryScreenCellForCell) {
  Session s;
  s.p.state.configFileName = "QZ1.CFG";
  s.p.state.currentPalette[1] = 9;
  pc::CellMemory shown;
  s.captureThenKey(shown, kEsc);
  EXPECT_EQ(RunColourSelector(s.p), core::Screen::kSavePrompt);

  // Glyphs from the picture, attributes from the patch, the preview and the read-outs.
  pc::CellMemory expected = PatchScreen();
  // Each layer replaces part of the one before, so the order counts: the preview brings glyphs and
  // attributes, the picture then sets the glyphs, and the colour map sets the attributes of rows
  // 20 and 21.
  PutPreview(expected, core::kDefaultScheme);
  zz::testing::PaintPicture(expected, zz::testing::kWholeScreen, kEntryScreen);
  zz::testing::PaintColours(
      expected, {.row = 20, .column = 1}, kReadoutColours,
      {{'.', pc::kWhiteOnBlack}, {'c', 11}, {'g', 8}, {'k', pc::kBlackOnBlack}});
  EXPECT_EQ(Differences(expected, shown), "");

  EXPECT_EQ(s.sm.machine.video.palette[1], 9) << "CurrentPalette is loaded on entry";
  const core::SelectorState& st = s.p.state.selector;
  EXPECT_EQ(st.element, 1);
  // f and b are the cursor, entryF and entryB the colours Space goes back to, and prevF and prevB
  // follow the cursor's moves. On entry all three pairs start from the element's colours in the
  // scheme.
  EXPECT_EQ(Colours(st.f, st.b), Colours(11, 8));
  EXPECT_EQ(Colours(st.entryF, st.entryB), Colours(11, 8));
  EXPECT_EQ(Colours(st.prevF, st.prevB), Colours(11, 8));
}

TEST(ColourSelector, MouseHelpLineLosesItsLastCharacterAtTheScreenEnd) {
  Session s(pc::Display::VgaColour, pc::kTwoButtonMouse);
  ASSERT_EQ(s.p.state.mousePresent, -1);
  // The line is 80 characters long but starts in column 2, so 79 fit and the last one has no cell.
  EXPECT_EQ(core::kMouseHelpLines[1].size(), 80u);
  s.sm.key(kEsc);
  EXPECT_EQ(RunColourSelector(s.p), core::Screen::kSavePrompt);
  EXPECT_EQ(s.text(24, 2, 79), core::kMouseHelpLines[0]);
  EXPECT_EQ(s.text(25, 2, 79), core::kMouseHelpLines[1].substr(0, 79));
  EXPECT_EQ(s.cell(25, 80).ch, 'v');
  // The dropped character must not come round to the top left corner of the screen.
  EXPECT_EQ(s.cell(1, 1), (pc::Cell{' ', pc::kWhiteOnBlack}));
}

TEST(ColourSelector, PaletteLineOnlyOnDisplaysAbove3) {
  for (int code = 1; code <= 11; ++code) {
    SCOPED_TRACE("display " + std::to_string(code));
    Session s(static_cast<pc::Display>(code));
    ASSERT_EQ(s.p.state.monitorType, code);
    s.sm.key(kEsc);
    EXPECT_EQ(RunColourSelector(s.p), core::Screen::kSavePrompt);
    // The line takes columns 2 to 29 on codes 4 to 11. On codes 1 to 3 the same 28 cells are
    // blank, though their attribute is 15 either way.
    const std::string line = code > 3 ? "Press P for palette settings" : std::string(28, ' ');
    EXPECT_EQ(s.text(23, 1, 30), " " + line + " ");
    EXPECT_TRUE(zz::testing::RunHasAttr(s.sm.machine, 23, 1, 49, 15));
  }
}

TEST(ColourSelector, CursorMoveShowsInTheSchemeAndPreviewAtOnce) {
  Session s;
  pc::CellMemory shown;
  // Right takes f from 11 to 12. The old right triangle is in column 3 * 11 + 4 and the new left
  // one in 3 * 12 + 1, both 37, so drawing first and erasing afterwards would wipe out the new
  // one.
  s.sm.extended(kRight);
  s.captureThenKey(shown, kEsc);
  EXPECT_EQ(RunColourSelector(s.p), core::Screen::kSavePrompt);

  core::ColourScheme scheme = core::kDefaultScheme;
  core::ElementOf(scheme, core::kBackgroundColor) = Colours(12, 8);
  EXPECT_EQ(s.p.state.currentScheme, scheme);

  pc::CellMemory expected = shown;
  PutPreview(expected, scheme);
  EXPECT_EQ(Differences(expected, shown, 3, 50, 23, 80), "") << "the preview";
  // The old right triangle's gap is the new left triangle's: erased first, then drawn.
  EXPECT_TRUE(ShowsPicture(s.cells(), kRow11, " QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ►QZ◄QZ QZ QZ"));
  EXPECT_EQ(s.text(20, 14, 18), "12/Light Red      ");
  EXPECT_EQ(s.cell(20, 14).attr, 12);
  const core::SelectorState& st = s.p.state.selector;
  EXPECT_EQ(Colours(st.prevF, st.prevB), Colours(12, 8));
  EXPECT_EQ(Colours(st.entryF, st.entryB), Colours(11, 8));
}

TEST(ColourSelector, EnterKeepsSpaceRestoresAndTheElementsGoRound) {
  Session s;
  s.sm.extended(kRight).key(kEnter);                                 // element 1 := 12 on 8
  // From 15 on 8 the three arrow keys lead to 14 on 10; Space drops that and goes on to element 3.
  s.sm.extended(kDown).extended(kDown).extended(kLeft).key(kSpace);  // element 2 back to 15 on 8
  // Enter without a move keeps an element's colours, so these nine change nothing in the scheme.
  // The ninth, on element 11, leads round to element 1.
  for (int i = 0; i < 9; ++i) s.sm.key(kEnter);                      // elements 3 to 11, then 1
  pc::CellMemory shown;
  s.captureThenKey(shown, kEsc);
  EXPECT_EQ(RunColourSelector(s.p), core::Screen::kSavePrompt);

  core::ColourScheme scheme = core::kDefaultScheme;
  core::ElementOf(scheme, core::kBackgroundColor) = Colours(12, 8);
  EXPECT_EQ(s.p.state.currentScheme, scheme);
  const core::SelectorState& st = s.p.state.selector;
  EXPECT_EQ(st.element, 1);
  EXPECT_EQ(Colours(st.f, st.b), Colours(12, 8));
  // On the second visit the entry colours come from the changed scheme, so Space would now go back
  // to 12 on 8 and no longer to 11.
  EXPECT_EQ(Colours(st.entryF, st.entryB), Colours(12, 8));
  EXPECT_EQ(s.text(22, 2, 37), "Element:    BACKGROUND_COLOR         ");
  EXPECT_TRUE(ShowsPicture(s.cells(), kRow11, " QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ►QZ◄QZ QZ QZ"));
}

TEST(ColourSelector, EscKeepsTheCandidateColours) {
  Session s;
  s.sm.extended(kDown).key(kEsc);
  EXPECT_EQ(RunColourSelector(s.p), core::Screen::kSavePrompt);
  EXPECT_EQ(core::ElementOf(s.p.state.currentScheme, core::kBackgroundColor), Colours(11, 9));
  const core::SelectorState& st = s.p.state.selector;
  EXPECT_EQ(st.element, 1);
  EXPECT_EQ(Colours(st.f, st.b), Colours(11, 9));
  EXPECT_EQ(Colours(st.entryF, st.entryB), Colours(11, 8));
}

// The displays fall into three groups: codes 1 to 3 answer P with three tones, 4 to 7 open the
// palette selector, and 8 to 11 do nothing that can be seen or heard.
TEST(ColourSelector, PKeyByDisplay) {
  for (int code = 1; code <= 11; ++code) {
    SCOPED_TRACE("display " + std::to_string(code));
    Session s(static_cast<pc::Display>(code));
    const bool editor = code >= 4 && code <= 7;
    pc::CellMemory before, next, last;
    s.captureThenKey(before, 'P').captureThenKey(next, kEsc);
    if (editor) s.captureThenKey(last, kEsc);  // the first Esc leaves the palette selector
    EXPECT_EQ(RunColourSelector(s.p), core::Screen::kSavePrompt);
    // No step may be left over: without the palette selector a single Esc must leave the colour
    // selector, and with it the second Esc must be needed.
    EXPECT_EQ(s.sm.stepsLeft(), 0u);

    if (editor) {
      EXPECT_NE(Differences(before, next), "") << "the palette selector is shown";
      EXPECT_EQ(Differences(before, last), "") << "and the screen comes back";
      EXPECT_TRUE(s.sm.tones().empty());
    } else {
      EXPECT_EQ(Differences(before, next), "");
    }
    if (code <= 3) {
      const auto& tones = s.sm.tones();
      ASSERT_EQ(tones.size(), 3u);
      const double hz[] = {1200, 1600, 1200};
      for (std::size_t i = 0; i < 3; ++i) {
        // A pitch may be off by one percent, 12 Hz at 1200 and 16 Hz at 1600, but the length must
        // be exactly one tick.
        EXPECT_NEAR(tones[i].hz, hz[i], hz[i] / 100) << "tone " << i;
        EXPECT_EQ(tones[i].endTick - tones[i].startTick, 1u) << "tone " << i;
      }
    } else if (!editor) {
      EXPECT_TRUE(s.sm.tones().empty());
    }
  }
}

// P on a VGA: the palette selector on the cleared left part and the bottom rows, the
// preview kept beside it but for its help line on row 23.
const std::string kPaletteBesidePreview =
    zz::testing::PaletteBesidePreview({0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63});

TEST(ColourSelector, PaletteSelectorBesideThePreviewEditsCurrentPalette) {
  Session s;
  pc::CellMemory before, during, after;
  s.captureThenKey(before, 'p');
  s.sm.step([&during](pc::Machine& m) {
    during = m.video.cells;
    m.keyboard.push(pc::ExtendedKey(kRight));  // register 0: 0 -> 1
  });
  s.sm.key(kEsc);  // leaves the palette selector
  s.captureThenKey(after, kEsc);
  EXPECT_EQ(RunColourSelector(s.p), core::Screen::kSavePrompt);

  EXPECT_TRUE(zz::testing::ShowsPicture(during, zz::testing::kWholeScreen, kPaletteBesidePreview));
  EXPECT_EQ(Differences(before, during, 3, 50, 22, 80), "") << "the preview stays in view";
  pc::CellMemory cleared = before;
  for (int row = 3; row <= 25; ++row) {
    // Rows 3 to 22 are cleared up to column 49, beside the preview. Rows 23 to 25 are cleared over
    // all 80 columns, which is where the preview loses its help line.
    for (int column = 1; column <= (row >= 23 ? 80 : 49); ++column) {
      CellOf(cleared, row, column) = {' ', 0};
    }
  }
  EXPECT_EQ(Differences(cleared, during, 3, 1, 3, 80), "") << "row 3";
  EXPECT_EQ(Differences(cleared, during, 22, 1, 23, 80), "") << "rows 22 and 23";
  // Register 0 went from 0 to 1, yet the cells are equal, because the palette is held apart from
  // the text cells.
  EXPECT_EQ(Differences(before, after), "");
  EXPECT_EQ(s.p.state.currentPalette[0], 1);
  EXPECT_EQ(s.sm.machine.video.palette[0], 1);
}

TEST(ColourSelector, ResumeRedrawsTheSameElementAndCursor) {
  Session s;
  pc::CellMemory atEsc;
  s.sm.key(kEnter).extended(kLeft);  // element 2, WINDOW_COLOR: 15 on 8 -> 14 on 8
  s.captureThenKey(atEsc, kEsc);
  EXPECT_EQ(RunColourSelector(s.p), core::Screen::kSavePrompt);
  ASSERT_EQ(s.p.state.selector.element, 2);

  // With the old cells still in place the comparison would pass even if nothing were drawn again;
  // the spoiled cells rule that out.
  SpoilRedrawnCells(s.sm.machine, 14, 8);
  pc::CellMemory resumed;
  // Space brings back 15 on 8 although the selector was left and resumed. The entry colours must
  // therefore outlive the first run and not be read afresh from the scheme, which holds 14 on 8 by
  // then.
  s.captureThenKey(resumed, kSpace);  // back to 15 on 8, on to element 3
  s.sm.key(kEsc);
  EXPECT_EQ(ResumeColourSelector(s.p), core::Screen::kSavePrompt);

  EXPECT_EQ(Differences(atEsc, resumed), "");
  // The triangles of element 2's cursor were erased before element 3's were drawn.
  EXPECT_TRUE(ShowsPicture(s.cells(), kRow11, " QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ►QZ◄QZ QZ QZ QZ"));
  EXPECT_EQ(s.text(22, 14, 17), "WINDOW_TEXT_COLOR");
  EXPECT_EQ(core::ElementOf(s.p.state.currentScheme, core::kWindowColor), Colours(15, 8));
  EXPECT_EQ(s.p.state.selector.element, 3);
}

TEST(ColourSelector, EnteringAfreshStartsAtTheFirstElement) {
  Session s;
  // Two Enters lead to element 3 and Up moves its background, so both the element number and the
  // cursor differ from what a fresh start needs.
  s.sm.key(kEnter).key(kEnter).extended(kUp).key(kEsc);
  EXPECT_EQ(RunColourSelector(s.p), core::Screen::kSavePrompt);
  EXPECT_EQ(s.p.state.selector.element, 3);
  s.sm.key(kEsc);
  EXPECT_EQ(RunColourSelector(s.p), core::Screen::kSavePrompt);
  const core::SelectorState& st = s.p.state.selector;
  EXPECT_EQ(st.element, 1);
  EXPECT_EQ(Colours(st.f, st.b), Colours(11, 8));
  // The blank at the end matters: WINDOW_TEXT_COLOR has 17 characters, one more than
  // BACKGROUND_COLOR, and its last one must be gone.
  EXPECT_EQ(s.text(22, 14, 17), "BACKGROUND_COLOR ");
}

TEST(ColourSelector, PreparingTheMouseSetsMotionForTheWholeRun) {
  Session s(pc::Display::VgaColour, pc::kTwoButtonMouse);
  // The pointer is moved off first, so that finding it at row 11, column 11 shows that the
  // selector puts it there. With limits of 0 and cell 21 on both axes it then has room to move in
  // all four directions.
  s.sm.machine.mouse.moveByCells(4, 30);
  s.sm.key(kEsc);
  EXPECT_EQ(RunColourSelector(s.p), core::Screen::kSavePrompt);
  EXPECT_EQ(s.p.state.motion.mode, 3);
  EXPECT_EQ(s.p.state.motion.sensH, 10);
  EXPECT_EQ(s.p.state.motion.sensV, 10);
  const pc::MouseDriver& driver = s.sm.machine.mouse;
  EXPECT_EQ(driver.row(), 11);
  EXPECT_EQ(driver.column(), 11);
  EXPECT_EQ(driver.minX(), 0);
  EXPECT_EQ(driver.maxX(), mouse::CellToPixel(21));
  EXPECT_EQ(driver.minY(), 0);
  EXPECT_EQ(driver.maxY(), mouse::CellToPixel(21));

  Session keyboard;
  // Three different values, none of them the ones set for a mouse, show that a run without a mouse
  // leaves the motion settings alone.
  keyboard.p.state.motion = {2, 4, 5};
  keyboard.sm.key(kEsc);
  EXPECT_EQ(RunColourSelector(keyboard.p), core::Screen::kSavePrompt);
  EXPECT_EQ(keyboard.p.state.motion.mode, 2);
  EXPECT_EQ(keyboard.p.state.motion.sensH, 4);
  EXPECT_EQ(keyboard.p.state.motion.sensV, 5);
}

TEST(ColourSelector, EachCellOfMouseMotionStepsTheCursor) {
  struct Case {
    int rows, columns, f, b;
  };
  for (const Case c :
       {Case{0, 1, 12, 8}, Case{0, -1, 10, 8}, Case{1, 0, 11, 9}, Case{-1, 0, 11, 7}}) {
    SCOPED_TRACE("motion " + std::to_string(c.rows) + " rows, " + std::to_string(c.columns) +
                 " columns");
    Session s(pc::Display::VgaColour, pc::kTwoButtonMouse);
    s.sm.mouseMove(c.rows, c.columns).key(kEsc);
    EXPECT_EQ(RunColourSelector(s.p), core::Screen::kSavePrompt);
    EXPECT_EQ(core::ElementOf(s.p.state.currentScheme, core::kBackgroundColor), Colours(c.f, c.b));
    EXPECT_EQ(Colours(s.p.state.selector.prevF, s.p.state.selector.prevB), Colours(c.f, c.b));
  }
}

TEST(ColourSelector, PatchEdgeStopsTheMouseButWrapsForTheKeyboard) {
  Session withMouse(pc::Display::VgaColour, pc::kTwoButtonMouse);
  // End puts the cursor at f 15, so one more step to the right goes over the edge. The mouse stays
  // there; the keyboard session below comes out at f 0.
  withMouse.sm.extended(kEnd).mouseMove(0, 1).key(kEsc);
  EXPECT_EQ(RunColourSelector(withMouse.p), core::Screen::kSavePrompt);
  EXPECT_EQ(core::ElementOf(withMouse.p.state.currentScheme, 1), Colours(15, 8));
  EXPECT_TRUE(
      ShowsPicture(withMouse.cells(), kRow11, " QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ►QZ◄"));

  Session keyboard;
  keyboard.sm.extended(kEnd).extended(kRight).key(kEsc);
  EXPECT_EQ(RunColourSelector(keyboard.p), core::Screen::kSavePrompt);
  EXPECT_EQ(core::ElementOf(keyboard.p.state.currentScheme, 1), Colours(0, 8));
  EXPECT_TRUE(
      ShowsPicture(keyboard.cells(), kRow11, "►QZ◄QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ QZ"));
}

TEST(ColourSelector, MouseAtRestGivesNothing) {
  Session s(pc::Display::VgaColour, pc::kTwoButtonMouse);
  pc::CellMemory first, last;
  // This step copies the screen and pushes no key, so the selector has to go on waiting through it
  // and the three pauses.
  s.sm.step([&first](pc::Machine& m) { first = m.video.cells; });
  s.sm.pause(5).pause(5).pause(5);
  s.captureThenKey(last, kEsc);
  EXPECT_EQ(RunColourSelector(s.p), core::Screen::kSavePrompt);
  EXPECT_EQ(Differences(first, last), "");
  EXPECT_EQ(s.p.state.currentScheme, core::kDefaultScheme);
  EXPECT_EQ(s.p.state.selector.element, 1);
  EXPECT_EQ(Colours(s.p.state.selector.f, s.p.state.selector.b), Colours(11, 8));
}

TEST(ColourSelector, ClicksStandForEnterSpaceAndEsc) {
  struct Case {
    const char* name;
    std::function<void(pc::ScriptedMachine&)> click;
    bool leaves;
    int element;
    core::ColourElement first;
  };
  const Case cases[] = {
      {"left: Enter", [](pc::ScriptedMachine& sm) { sm.click(0); }, false, 2, Colours(12, 8)},
      {"right: Space", [](pc::ScriptedMachine& sm) { sm.click(1); }, false, 2, Colours(11, 8)},
      {"both: Esc", [](pc::ScriptedMachine& sm) { sm.clickBoth(); }, true, 1, Colours(12, 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session s(pc::Display::VgaColour, pc::kTwoButtonMouse);
    // Moving to 12 on 8 first makes the clicks differ in their effect: Enter keeps 12, Space goes
    // back to 11, and Esc keeps 12 without going on to element 2.
    s.sm.extended(kRight);
    c.click(s.sm);
    // The click of both buttons leaves by itself; an Esc queued after it would stay unused and
    // fail the check of stepsLeft.
    if (!c.leaves) s.sm.key(kEsc);
    EXPECT_EQ(RunColourSelector(s.p), core::Screen::kSavePrompt);
    EXPECT_EQ(s.sm.stepsLeft(), 0u);
    EXPECT_EQ(s.p.state.selector.element, c.element);
    EXPECT_EQ(core::ElementOf(s.p.state.currentScheme, 1), c.first);
  }
}

}  // namespace
}  // namespace zz::selector
