/*
 * Drives the mouse driver as a program would, by loading four registers and calling it, then
 * checks both the registers that come back and the driver's own state. Motion, presses and
 * releases are fed in directly, without a call. The tests that need a known start reset the driver
 * first, because that puts the pointer at 320, 100 within 0 to 639 and 0 to 199, and the later
 * figures build on those values.
 */
#include "pc/mouse_driver.h"

#include <gtest/gtest.h>

#include <array>

#include "pc/mouse_functions.h"

namespace zz::pc {
namespace {

using mouse_function::kButtonsAndPosition;
using mouse_function::kHidePointer;
using mouse_function::kHorizontalRange;
using mouse_function::kMickeyRatio;
using mouse_function::kReleaseData;
using mouse_function::kReset;
using mouse_function::kSetPosition;
using mouse_function::kShowPointer;
using mouse_function::kVerticalRange;

// The driver answers by overwriting the registers it is given, so the local copy is returned after
// the call. Arguments left out go in as 0.
MouseRegisters Call(MouseDriver& d, std::int16_t ax, std::int16_t bx = 0, std::int16_t cx = 0,
                    std::int16_t dx = 0) {
  MouseRegisters r{ax, bx, cx, dx};
  d.call(r);
  return r;
}

MouseDriver Installed(std::int16_t buttons = 2) {
  MouseDriver d;
  d.installed = true;
  d.reportedButtons = buttons;
  return d;
}

// Three different values go in, so a cleared or swapped register would show. The request count
// stays 0 because a call to an absent driver is not counted.
TEST(MouseDriver, UninstalledLeavesRegistersUntouched) {
  MouseDriver d;
  for (const std::int16_t function : std::array<std::int16_t, 5>{
           kReset, kButtonsAndPosition, kSetPosition, kReleaseData, kMickeyRatio}) {
    const MouseRegisters r = Call(d, function, 11, 22, 33);
    EXPECT_EQ(r.ax, function) << "function " << function;
    EXPECT_EQ(r.bx, 11) << "function " << function;
    EXPECT_EQ(r.cx, 22) << "function " << function;
    EXPECT_EQ(r.dx, 33) << "function " << function;
  }
  EXPECT_EQ(d.requests(), 0u);
}

TEST(MouseDriver, ResetAnswersButtonsAndRestoresCentreAndLimits) {
  for (const std::int16_t buttons : std::array<std::int16_t, 3>{2, 3, -1}) {
    MouseDriver d = Installed(buttons);
    // Moves the limits and ratios off their defaults first, so the checks below can only pass if
    // the reset restores them. The centre, 320, 100, lies outside both of these ranges.
    Call(d, kHorizontalRange, 0, 100, 200);
    Call(d, kVerticalRange, 0, 50, 60);
    Call(d, kMickeyRatio, 0, 1, 1);
    Call(d, kHidePointer);
    const MouseRegisters r = Call(d, kReset);
    EXPECT_EQ(r.ax, -1);
    EXPECT_EQ(r.bx, buttons);
    EXPECT_EQ(d.x(), 320);
    EXPECT_EQ(d.y(), 100);
    // Cells are 8 units wide and high and counted from 1: 100 / 8 + 1 is row 13, 320 / 8 + 1 is
    // column 41.
    EXPECT_EQ(d.row(), 13);
    EXPECT_EQ(d.column(), 41);
    EXPECT_EQ(d.minX(), 0);
    EXPECT_EQ(d.maxX(), 639);
    EXPECT_EQ(d.minY(), 0);
    EXPECT_EQ(d.maxY(), 199);
    EXPECT_EQ(d.horizontalRatio(), 8);
    EXPECT_EQ(d.verticalRatio(), 16);
    EXPECT_FALSE(d.pointerVisible());
  }
}

TEST(MouseDriver, PositionIsReportedInWholeCells) {
  MouseDriver d = Installed();
  Call(d, kReset);
  d.moveByMickeys(3, 13);  // 3 and 6.5 units at the default ratios
  EXPECT_EQ(d.x(), 323);
  EXPECT_EQ(d.y(), 106);
  d.press(1);
  // The call rounds down to a multiple of 8, so 323 is reported as 320 and 106 as 104, while x()
  // and y() keep the exact units. Button 1 shows as bit value 2.
  const MouseRegisters r = Call(d, kButtonsAndPosition);
  EXPECT_EQ(r.bx, 2);
  EXPECT_EQ(r.cx, 320);
  EXPECT_EQ(r.dx, 104);
}

TEST(MouseDriver, PlacementAndLimitsClamp) {
  MouseDriver d = Installed();
  Call(d, kReset);
  Call(d, kSetPosition, 0, 1000, -5);
  EXPECT_EQ(d.x(), 639);
  EXPECT_EQ(d.y(), 0);
  Call(d, kHorizontalRange, 0, 400, 100);  // given in either order
  Call(d, kVerticalRange, 0, 80, 40);
  EXPECT_EQ(d.minX(), 100);
  EXPECT_EQ(d.maxX(), 400);
  EXPECT_EQ(d.x(), 400);
  EXPECT_EQ(d.y(), 40);
  // Rows come first, then columns. Both moves overshoot and stop at the lower limits.
  d.moveByCells(-10, -100);
  EXPECT_EQ(d.x(), 100);
  EXPECT_EQ(d.y(), 40);
  d.moveByCells(100, 100);
  EXPECT_EQ(d.x(), 400);
  EXPECT_EQ(d.y(), 80);
}

TEST(MouseDriver, ReleaseCountsAreReturnedAndReset) {
  MouseDriver d = Installed();
  Call(d, kReset);
  d.press(0);
  d.release(0);
  d.moveByCells(1, 1);
  d.press(0);
  d.release(0);
  d.press(1);
  d.release(1);
  d.press(1);  // still down
  // The position is that of the last release of button 0: one cell on from the centre is 328, 108,
  // reported as 328, 104. Reading clears the count of the button asked for only, so button 1 still
  // has its one release afterwards.
  MouseRegisters left = Call(d, kReleaseData, 0);
  EXPECT_EQ(left.ax, 2) << "button state: right down";
  EXPECT_EQ(left.bx, 2);
  EXPECT_EQ(left.cx, 328);
  EXPECT_EQ(left.dx, 104);
  EXPECT_EQ(Call(d, kReleaseData, 0).bx, 0);
  EXPECT_EQ(Call(d, kReleaseData, 1).bx, 1);
  EXPECT_EQ(Call(d, kReleaseData, 1).bx, 0);
}

TEST(MouseDriver, MickeyRatioScalesMotion) {
  MouseDriver d = Installed();
  Call(d, kReset);
  d.moveByCells(2, 3);  // default ratios: one cell is 8 units
  EXPECT_EQ(d.x(), 320 + 24);
  EXPECT_EQ(d.y(), 100 + 16);

  Call(d, kMickeyRatio, 0, 16, 32);  // half the sensitivity
  EXPECT_EQ(d.horizontalRatio(), 16);
  // The same move as before now covers half the distance, since a cell of motion stays the same
  // number of mickeys: 12 units instead of 24, and 8 instead of 16.
  d.moveByCells(2, 3);
  EXPECT_EQ(d.x(), 344 + 12);
  EXPECT_EQ(d.y(), 116 + 8);

  // Mickeys too few for a whole unit are kept for the next motion.
  d.moveByMickeys(1, 0);
  // At 16 mickeys to 8 units one mickey is half a unit, so x moves only with the second.
  EXPECT_EQ(d.x(), 356);
  d.moveByMickeys(1, 0);
  EXPECT_EQ(d.x(), 357);

  Call(d, kMickeyRatio, 0, 0, -4);  // non-positive ratios are ignored
  EXPECT_EQ(d.horizontalRatio(), 16);
  EXPECT_EQ(d.verticalRatio(), 32);
}

// The counter does not climb above zero: after two shows a single hide is enough to hide the
// pointer. Two hides then need two shows, so one show leaves it hidden.
TEST(MouseDriver, PointerCounterShowsOnlyAtZero) {
  MouseDriver d = Installed();
  Call(d, kReset);
  Call(d, kShowPointer);
  EXPECT_TRUE(d.pointerVisible());
  Call(d, kShowPointer);
  EXPECT_TRUE(d.pointerVisible());
  Call(d, kHidePointer);
  EXPECT_FALSE(d.pointerVisible());
  Call(d, kHidePointer);
  Call(d, kShowPointer);
  EXPECT_FALSE(d.pointerVisible());
}

}  // namespace
}  // namespace zz::pc
