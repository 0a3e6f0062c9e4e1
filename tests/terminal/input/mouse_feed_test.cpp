#include "terminal/input/mouse_feed.h"

#include <gtest/gtest.h>

#include <vector>

#include "pc/mouse_functions.h"

namespace zz::terminal {
namespace {

using pc::mouse_function::kButtonsAndPosition;
using pc::mouse_function::kHorizontalRange;
using pc::mouse_function::kMickeyRatio;
using pc::mouse_function::kReset;
using pc::mouse_function::kSetPosition;
using pc::mouse_function::kVerticalRange;

MouseReport At(int column, int row, MouseReport::Action action = MouseReport::Action::kMotion,
               std::uint8_t button = MouseReport::kNone) {
  return {action, button, column, row};
}

class MouseFeedTest : public ::testing::Test {
 protected:
  MouseFeedTest() {
    driver.installed = true;
    call(kReset);  // the pointer in the middle, row 13 column 41
  }
  void call(std::int16_t fn, std::int16_t b = 0, std::int16_t c = 0, std::int16_t d = 0) {
    pc::MouseRegisters regs{fn, b, c, d};
    driver.call(regs);
  }
  pc::MouseDriver driver;
  MouseFeed feed;
};

TEST_F(MouseFeedTest, FirstReportOnlyTakesTheReference) {
  EXPECT_FALSE(feed.apply(At(70, 3), driver));
  EXPECT_EQ(driver.row(), 13);
  EXPECT_EQ(driver.column(), 41);
}

TEST_F(MouseFeedTest, MotionIsTheDifferenceBetweenCells) {
  feed.apply(At(70, 3), driver);
  EXPECT_TRUE(feed.apply(At(72, 4), driver));
  EXPECT_EQ(driver.row(), 14);
  EXPECT_EQ(driver.column(), 43);
  EXPECT_TRUE(feed.apply(At(67, 1), driver));
  EXPECT_EQ(driver.row(), 11);
  EXPECT_EQ(driver.column(), 38);
}

TEST_F(MouseFeedTest, AWheelNotchIsOneRowOfMotion) {
  using A = MouseReport::Action;
  // Even as the first report, with no reference to measure from.
  EXPECT_TRUE(feed.apply(At(70, 3, A::kWheelDown), driver));
  EXPECT_EQ(driver.row(), 14);
  EXPECT_TRUE(feed.apply(At(70, 3, A::kWheelUp), driver));
  EXPECT_TRUE(feed.apply(At(70, 3, A::kWheelUp), driver));
  EXPECT_EQ(driver.row(), 12);
  EXPECT_EQ(driver.column(), 41);
  // A notch with the pointer moved since its last report: both count.
  EXPECT_TRUE(feed.apply(At(71, 3, A::kWheelDown), driver));
  EXPECT_EQ(driver.row(), 13);
  EXPECT_EQ(driver.column(), 42);
  EXPECT_EQ(driver.releaseCount(0) + driver.releaseCount(1), 0);
}

TEST_F(MouseFeedTest, MickeyRatioScalesTheMotion) {
  call(kMickeyRatio, 0, 16, 32);  // half the default sensitivity
  feed.apply(At(10, 10), driver);
  feed.apply(At(14, 14), driver);
  EXPECT_EQ(driver.row(), 15);
  EXPECT_EQ(driver.column(), 43);
}

TEST_F(MouseFeedTest, PlacedPointerMovesOnFromWhereItWasPut) {
  feed.apply(At(50, 20), driver);
  call(kSetPosition, 0, 8 * 30, 8 * 6);  // the program puts the pointer at row 7, column 31
  EXPECT_TRUE(feed.apply(At(50, 21), driver));
  EXPECT_EQ(driver.row(), 8);
  EXPECT_EQ(driver.column(), 31);
}

TEST_F(MouseFeedTest, MotionStopsAtTheLimits) {
  call(kHorizontalRange, 0, 8 * 30, 8 * 30);  // column 31 only
  call(kVerticalRange, 0, 8 * 5, 8 * 7);      // rows 6 to 8
  call(kSetPosition, 0, 8 * 30, 8 * 6);
  feed.apply(At(1, 1), driver);
  feed.apply(At(9, 12), driver);
  EXPECT_EQ(driver.row(), 8);
  EXPECT_EQ(driver.column(), 31);
  // Clamped motion is lost, as with a real mouse: one row up leaves the limit at once.
  feed.apply(At(9, 11), driver);
  EXPECT_EQ(driver.row(), 7);
}

TEST_F(MouseFeedTest, ReleasesAreCountedPerButton) {
  feed.apply(At(5, 5, MouseReport::Action::kPress, MouseReport::kLeft), driver);
  feed.apply(At(5, 5, MouseReport::Action::kRelease, MouseReport::kLeft), driver);
  feed.apply(At(5, 5, MouseReport::Action::kPress, MouseReport::kRight), driver);
  feed.apply(At(5, 5, MouseReport::Action::kRelease, MouseReport::kRight), driver);
  feed.apply(At(5, 5, MouseReport::Action::kPress, MouseReport::kRight), driver);
  feed.apply(At(5, 5, MouseReport::Action::kRelease, MouseReport::kRight), driver);
  EXPECT_FALSE(feed.apply(At(5, 5, MouseReport::Action::kRelease, MouseReport::kMiddle), driver));
  EXPECT_EQ(driver.releaseCount(0), 1);
  EXPECT_EQ(driver.releaseCount(1), 2);
}

// Both buttons pressed together, as terminals report them: xterm reports every press and
// release; tmux passes on only the first press and the first release, so a button comes
// up that never went down. Either way both buttons count one release and none stays down.
TEST_F(MouseFeedTest, BothButtonsTogetherReleaseBoth) {
  using A = MouseReport::Action;
  constexpr auto kL = MouseReport::kLeft;
  constexpr auto kR = MouseReport::kRight;
  struct Report {
    A action;
    std::uint8_t button;
  };
  struct Case {
    const char* what;
    std::vector<Report> reports;
    int leftReleases, rightReleases;
  };
  const Case kCases[] = {
      {"xterm", {{A::kPress, kL}, {A::kPress, kR}, {A::kRelease, kR}, {A::kRelease, kL}}, 1, 1},
      {"xterm, left up first",
       {{A::kPress, kR}, {A::kPress, kL}, {A::kRelease, kL}, {A::kRelease, kR}},
       1,
       1},
      {"tmux, left first", {{A::kPress, kL}, {A::kRelease, kR}}, 1, 1},
      {"tmux, right first", {{A::kPress, kR}, {A::kRelease, kL}}, 1, 1},
      {"tmux, a drag between", {{A::kPress, kL}, {A::kMotion, kR}, {A::kRelease, kR}}, 1, 1},
      // Not a press of both: the plain clicks, and a release whose press was lost while
      // no button was down.
      {"left click", {{A::kPress, kL}, {A::kRelease, kL}}, 1, 0},
      {"right click", {{A::kPress, kR}, {A::kRelease, kR}}, 0, 1},
      {"lone right release", {{A::kRelease, kR}}, 0, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    pc::MouseDriver fresh;
    fresh.installed = true;
    MouseFeed chordFeed;
    for (const Report& r : c.reports) chordFeed.apply(At(5, 5, r.action, r.button), fresh);
    EXPECT_EQ(fresh.releaseCount(0), c.leftReleases);
    EXPECT_EQ(fresh.releaseCount(1), c.rightReleases);
    pc::MouseRegisters status{kButtonsAndPosition, -1, 0, 0};
    fresh.call(status);
    EXPECT_EQ(status.bx, 0) << "a button left down";
  }
}

}  // namespace
}  // namespace zz::terminal
