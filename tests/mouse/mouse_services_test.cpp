/*
 * Checks the mouse services against a scripted PC whose simulated driver can be set up, pressed
 * and read back directly. The services speak in one-based text cells while the driver works in
 * pixels, eight to a cell, so tests of positions act on one side and look at the other. Tests
 * built on the fixture start with a driver and two buttons; the reset tests build their own
 * machine to choose whether a driver is there. Polling takes its input from queued steps, so the
 * order in which a test queues them decides what each poll sees.
 */
#include "mouse/mouse_services.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "mouse/cursor_masks.h"
#include "pc/mouse_functions.h"
#include "pc/scripted_machine.h"

namespace zz::mouse {
namespace {

using std::int16_t;

// Members are built in the order they are declared, and the driver reference and the services both
// refer to the machine, so the machine has to stay first.
class MouseServicesTest : public ::testing::Test {
 protected:
  pc::ScriptedMachine sm{pc::Display::VgaColour, pc::kTwoButtonMouse};
  pc::MouseDriver& driver = sm.machine.mouse;
  MouseServices mouse{sm.machine};

  // Puts the pointer at driver coordinates, behind the services' back.
  void PlacePointer(int16_t x, int16_t y) {
    // The fields follow the order of MouseCall's arguments: function, b, then x in c and y in d.
    // Going straight to the driver keeps the position tests independent of MouseMoveTo.
    pc::MouseRegisters regs{pc::mouse_function::kSetPosition, 0, x, y};
    driver.call(regs);
  }
};

// The expected cell is coordinate / 8 + 1, rounded only after the 1 is added. Coordinate 4 gives
// 1.5 and so cell 2; rounding first would give 0 + 1 = 1.
TEST(CoordinateConversion, PixelToCellRoundsHalfToEven) {
  struct Case {
    int16_t coordinate, cell;
  };
  // The ties are 4, 12, 20 and 28: 1.5 gives 2, 2.5 gives 2, 3.5 gives 4 and 4.5 gives 4. Negative
  // coordinates follow the same rule and are not clamped to cell 1: -20 gives -1.5 and so -2.
  const Case cases[] = {{0, 1},  {8, 2},    {3, 1},    {4, 2},  {5, 2},   {12, 2},  {20, 4},
                        {28, 4}, {192, 25}, {632, 80}, {-4, 0}, {-12, 0}, {-20, -2}};
  for (const Case& c : cases) {
    EXPECT_EQ(PixelToCell(c.coordinate), c.cell) << "coordinate " << c.coordinate;
  }
}

// The way back is exact, (cell - 1) * 8, so a cell names its left or top pixel: 80 gives 632.
TEST(CoordinateConversion, CellToPixel) {
  struct Case {
    int16_t cell, coordinate;
  };
  const Case cases[] = {{1, 0}, {2, 8}, {11, 80}, {21, 160}, {25, 192}, {80, 632}};
  for (const Case& c : cases) {
    EXPECT_EQ(CellToPixel(c.cell), c.coordinate) << "cell " << c.cell;
  }
}

TEST_F(MouseServicesTest, GetPositionGivesTheCell) {
  struct Case {
    int16_t x, y, row, col;
  };
  // The row comes from y and the column from x. Only unequal pairs reveal a swap: x 8, y 16 must
  // give row 3, column 2.
  const Case cases[] = {{0, 0, 1, 1}, {632, 192, 25, 80}, {80, 80, 11, 11}, {8, 16, 3, 2}};
  for (const Case& c : cases) {
    PlacePointer(c.x, c.y);
    // No case expects 0, so an answer that was never written fails.
    int16_t row = 0, col = 0;
    mouse.MouseGetPosition(row, col);
    EXPECT_EQ(row, c.row) << "at " << c.x << "," << c.y;
    EXPECT_EQ(col, c.col) << "at " << c.x << "," << c.y;
  }
}

TEST_F(MouseServicesTest, MoveToSendsDriverCoordinates) {
  struct Case {
    int16_t row, col;
    int x, y;
  };
  // Row and column go in, but the driver's x comes from the column: row 3, column 7 is x 48, y 16.
  const Case cases[] = {{25, 80, 632, 192}, {1, 1, 0, 0}, {3, 7, 48, 16}, {11, 11, 80, 80}};
  for (const Case& c : cases) {
    mouse.MouseMoveTo(c.row, c.col);
    EXPECT_EQ(driver.x(), c.x) << "row " << c.row << " col " << c.col;
    EXPECT_EQ(driver.y(), c.y) << "row " << c.row << " col " << c.col;
  }
}

TEST_F(MouseServicesTest, LimitsSetBothRanges) {
  struct Case {
    int16_t top, left, bottom, right;
    int minX, maxX, minY, maxY;
  };
  // Arguments run top, left, bottom, right. Columns give the x range and rows the y range: 2,5,4,9
  // becomes x 32 to 64 and y 8 to 24. All cases share one driver, so each call must replace the
  // range set before.
  const Case cases[] = {
      {1, 1, 25, 80, 0, 632, 0, 192}, {1, 1, 21, 21, 0, 160, 0, 160}, {2, 5, 4, 9, 32, 64, 8, 24}};
  for (const Case& c : cases) {
    mouse.MouseLimits(c.top, c.left, c.bottom, c.right);
    SCOPED_TRACE(::testing::Message()
                 << "limits " << c.top << "," << c.left << "," << c.bottom << "," << c.right);
    EXPECT_EQ(driver.minX(), c.minX);
    EXPECT_EQ(driver.maxX(), c.maxX);
    EXPECT_EQ(driver.minY(), c.minY);
    EXPECT_EQ(driver.maxY(), c.maxY);
  }
}

TEST(MouseReset, WithoutDriverGivesNoButtonsAndTestsAgainNextTime) {
  pc::ScriptedMachine sm{pc::Display::VgaColour, pc::kNoMouse};
  MouseServices mouse{sm.machine};
  // Starting from a value other than 0 shows that the reset itself writes the 0.
  int16_t buttons = 7;
  mouse.MouseReset(buttons);
  EXPECT_EQ(buttons, 0);
  // Absence is found without sending the driver a request, and it leaves driverChecked false.
  EXPECT_EQ(sm.machine.mouse.requests(), 0u);
  EXPECT_FALSE(mouse.driverChecked());

  // The absence was not remembered: the next reset looks again and finds the driver.
  sm.machine.mouse.installed = true;
  sm.machine.mouse.reportedButtons = 2;
  mouse.MouseReset(buttons);
  EXPECT_EQ(buttons, 2);
  EXPECT_EQ(sm.machine.mouse.requests(), 1u);
  EXPECT_TRUE(mouse.driverChecked());
}

TEST(MouseReset, PassesTheDriversButtonCountThrough) {
  // The count is neither clamped nor read as a flag, so -1 comes through as -1. Each count gets
  // its own machine, since the setup is given at construction.
  for (const int16_t reported : {int16_t{-1}, int16_t{1}, int16_t{2}, int16_t{3}}) {
    pc::ScriptedMachine sm{pc::Display::VgaColour, pc::MouseSetup{true, reported}};
    MouseServices mouse{sm.machine};
    int16_t buttons = 0;
    mouse.MouseReset(buttons);
    EXPECT_EQ(buttons, reported) << "driver reports " << reported;
  }
}

TEST(MouseCall, ResetWithoutDriverAnswersNoMouse) {
  pc::ScriptedMachine sm{pc::Display::VgaColour, pc::kNoMouse};
  MouseServices mouse{sm.machine};
  // Function 0 is the reset. Without a driver b becomes -1 while c and d keep what the caller put
  // there, so all three start with distinct values.
  int16_t fn = 0, b = 5, c = 6, d = 7;
  EXPECT_EQ(mouse.MouseCall(fn, b, c, d), 0);
  EXPECT_EQ(fn, 0);
  EXPECT_EQ(b, -1);
  EXPECT_EQ(c, 6);
  EXPECT_EQ(d, 7);
}

TEST_F(MouseServicesTest, ResetAfterADriverWasFoundIsNotTestedAgain) {
  int16_t buttons = 0;
  mouse.MouseReset(buttons);
  // The rest means something only once the driver has been remembered, so the test stops here
  // otherwise.
  ASSERT_TRUE(mouse.driverChecked());
  // With the test skipped the request goes to the (now absent) driver, which leaves the
  // registers as they were instead of answering b = -1.
  driver.installed = false;
  int16_t fn = 0, b = 5, c = 0, d = 0;
  mouse.MouseCall(fn, b, c, d);
  EXPECT_EQ(b, 5);
}

TEST_F(MouseServicesTest, CallWritesTheRegistersBack) {
  PlacePointer(48, 16);
  driver.press(1);
  // Function 3 asks for buttons and position. Button 1 is still held, which sets bit 1 of b and
  // gives 2; c and d return x and y in pixels, not cells.
  int16_t fn = 3, b = 0, c = 0, d = 0;
  EXPECT_EQ(mouse.MouseCall(fn, b, c, d), 0);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 48);
  EXPECT_EQ(d, 16);
}

// Reading the counts also clears them in the driver: two left releases and one right are reported
// once, and the second request gives 0 for both.
TEST_F(MouseServicesTest, ReleaseCountsRestartAfterEachRequest) {
  driver.press(0);
  driver.release(0);
  driver.press(0);
  driver.release(0);
  driver.press(1);
  driver.release(1);
  int16_t left = 0, right = 0;
  mouse.MouseReleaseCounts(left, right);
  EXPECT_EQ(left, 2);
  EXPECT_EQ(right, 1);
  mouse.MouseReleaseCounts(left, right);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 0);
}

TEST_F(MouseServicesTest, PollReadsOneKeystroke) {
  struct Case {
    pc::KeyStroke stroke;
    int16_t key, scan;
  };
  // A nonzero character is returned as the key with scan 0, even if the stroke carries a scan
  // code, as 'a' with 30 does. The scan code is returned only when the character is 0. Character
  // 255 must stay 255 and not turn into -1 by sign extension.
  const Case cases[] = {
      {pc::ExtendedKey(72), 0, 72},   {pc::OrdinaryKey('a'), 'a', 0},
      {pc::OrdinaryKey(27), 27, 0},   {pc::KeyStroke{'a', 30}, 'a', 0},  // with the BIOS scan code
      {pc::OrdinaryKey(255), 255, 0}, {pc::ExtendedKey(119), 0, 119}};
  for (const Case& c : cases) {
    sm.machine.keyboard.push(c.stroke);
    int16_t key = -5, scan = -5, left = -5, right = -5;
    // The first argument says whether there is a mouse to ask: -1 here for yes, 0 in the test
    // without a mouse.
    mouse.PollKeyOrClick(-1, key, scan, left, right);
    SCOPED_TRACE(::testing::Message()
                 << "stroke ch " << int{c.stroke.ch} << " scan " << int{c.stroke.scan});
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(scan, c.scan);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 0);
  }
}

// A keystroke does not hide a release: both come from the same step, and one poll must return
// both.
TEST_F(MouseServicesTest, PollReportsKeyAndReleasesOfTheSameMoment) {
  sm.step([](pc::Machine& m) {
    m.keyboard.push(pc::OrdinaryKey('x'));
    m.mouse.press(1);
    m.mouse.release(1);
  });
  int16_t key = 0, scan = 0, left = 0, right = 0;
  mouse.PollKeyOrClick(-1, key, scan, left, right);
  EXPECT_EQ(key, 'x');
  EXPECT_EQ(scan, 0);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 1);
}

TEST_F(MouseServicesTest, PollWithoutMouseNeverAsksTheDriver) {
  // Each poll uses up one queued step, so the clicks pass in the first two calls and the key
  // arrives in the third.
  sm.click(0).click(1).extended(80);
  const auto requestsBefore = driver.requests();
  int16_t key = 0, scan = 0, left = 0, right = 0;
  mouse.PollKeyOrClick(0, key, scan, left, right);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 0);
  mouse.PollKeyOrClick(0, key, scan, left, right);
  EXPECT_EQ(right, 0);
  mouse.PollKeyOrClick(0, key, scan, left, right);
  EXPECT_EQ(scan, 80);
  EXPECT_EQ(driver.requests(), requestsBefore);
  EXPECT_EQ(driver.releaseCount(0), 1);  // still waiting in the driver
}

TEST_F(MouseServicesTest, WaitKeyOrClickPollsUntilSomethingCame) {
  // Two empty polls must not end the wait, the click must, and the 'z' has to remain queued. That
  // is the one step left at the end.
  sm.pause(1).pause(1).click(1).key('z');
  int16_t key = -1, scan = -1, left = -1, right = -1;
  mouse.WaitKeyOrClick(-1, key, scan, left, right);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(scan, 0);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 1);
  EXPECT_EQ(sm.stepsLeft(), 1u);
}

TEST_F(MouseServicesTest, ButtonsDownNow) {
  struct Case {
    bool leftDown, rightDown;
  };
  const Case cases[] = {{true, false}, {false, true}, {true, true}, {false, false}};
  for (const Case& c : cases) {
    if (c.leftDown) driver.press(0);
    if (c.rightDown) driver.press(1);
    // Each starts as the opposite of the answer, so an answer left unwritten shows.
    bool left = !c.leftDown, right = !c.rightDown;
    mouse.MouseButtons(left, right);
    EXPECT_EQ(left, c.leftDown) << "left down " << c.leftDown << ", right down " << c.rightDown;
    EXPECT_EQ(right, c.rightDown) << "left down " << c.leftDown << ", right down " << c.rightDown;
    // The driver is shared by all cases, so both buttons are let go before the next one.
    driver.release(0);
    driver.release(1);
  }
}

TEST_F(MouseServicesTest, LastReleaseCellPerButton) {
  mouse.MouseMoveTo(5, 10);
  driver.press(0);
  driver.release(0);
  mouse.MouseMoveTo(20, 3);
  driver.press(1);
  driver.release(1);
  // Moving away after both releases makes the current cell differ from both answers, so reporting
  // the current position would fail.
  mouse.MouseMoveTo(1, 1);
  int16_t row = 0, col = 0;
  mouse.MouseLastLeftRelease(row, col);
  EXPECT_EQ(row, 5);
  EXPECT_EQ(col, 10);
  mouse.MouseLastRightRelease(row, col);
  EXPECT_EQ(row, 20);
  EXPECT_EQ(col, 3);
}

TEST_F(MouseServicesTest, DoubleSpeedZeroIsSentAsTenThousand) {
  mouse.MouseSetDoubleSpeed(0);
  EXPECT_EQ(driver.doubleSpeedThreshold(), 10000);
  mouse.MouseSetDoubleSpeed(300);
  EXPECT_EQ(driver.doubleSpeedThreshold(), 300);
}

TEST_F(MouseServicesTest, RatioHorizontalFirst) {
  // Unequal values reveal swapped arguments.
  mouse.MouseSetRatio(3, 5);
  EXPECT_EQ(driver.horizontalRatio(), 3);
  EXPECT_EQ(driver.verticalRatio(), 5);
}

TEST_F(MouseServicesTest, ShowAndHideThePointer) {
  mouse.MouseShow();
  EXPECT_TRUE(driver.pointerVisible());
  mouse.MouseHide();
  EXPECT_FALSE(driver.pointerVisible());
}

TEST(TextCursor, Masks) {
  struct Case {
    int16_t fg, bg, invert, ch;
    int screen, cursor;
  };
  // The driver shows (cell AND screen) XOR cursor, with the attribute in the high byte. Inverting
  // a cell of attribute 0x1F gives 0x1F AND 0x77 = 0x17, then XOR 0x77 = 0x60, with the character
  // kept. Colours 14 on 9 make 9 * 16 + 14 = 158, or 0x9E; subtracting 0x10000 gives the negative
  // value a signed 16-bit word holds. An invert of -1 does not invert, and a character of -3 acts
  // like 0.
  const Case cases[] = {
      {15, 1, 1, 65, 0x77FF, 0x7700},             // inverted: colours and character ignored
      {15, 1, 0, 65, 0x0000, 0x1F41},             // 'A' in white on blue
      {15, 1, 0, 0, 0x00FF, 0x1F00},              // the cell's own character in white on blue
      {14, 9, -1, -3, 0x00FF, 0x9E00 - 0x10000},  // attribute 158, as a 16-bit word
      {14, 9, 0, 219, 0x0000, 0x9EDB - 0x10000},
  };
  for (const Case& c : cases) {
    const CursorMasks masks = TextCursorMasks(c.fg, c.bg, c.invert, c.ch);
    SCOPED_TRACE(::testing::Message()
                 << "fg " << c.fg << " bg " << c.bg << " invert " << c.invert << " ch " << c.ch);
    EXPECT_EQ(masks.screen, c.screen);
    EXPECT_EQ(masks.cursor, c.cursor);
  }
}

}  // namespace
}  // namespace zz::mouse
