#include "mouse/input.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "pc/keys.h"
#include "pc/scripted_machine.h"

namespace zz::mouse {
namespace {

using std::int16_t;
using namespace std::string_view_literals;
using pc::key::kEnter;
using pc::key::kEsc;
using pc::key::kSpace;
using pc::scan::kDown;
using pc::scan::kLeft;
using pc::scan::kRight;
using pc::scan::kUp;

constexpr std::string_view kSavePromptKeys = "/Y/N";

// One run of the editors' input on a machine with a two-button mouse.
struct Session {
  pc::ScriptedMachine sm{pc::Display::VgaColour, pc::kTwoButtonMouse};
  pc::MouseDriver& driver = sm.machine.mouse;
  MouseServices mouse{sm.machine};
  MotionSettings motion;
  pc::KeyStroke key{9, 9};

  // What the colour selector does on entry: one preparing call, then the given mode.
  void Prepare(int16_t mode, int16_t sensH, int16_t sensV) {
    motion = {-1, sensH, sensV};
    key = GetInput(mouse, -1, "", motion);
    motion.mode = mode;
  }
  void Get(std::string_view clickKeys, int16_t mousePresent = -1) {
    key = GetInput(mouse, mousePresent, clickKeys, motion);
  }
};

TEST(GetInput, PreparingHidesConfinesAndCentresWithoutReading) {
  Session s;
  s.mouse.MouseShow();
  s.mouse.MouseMoveTo(25, 80);
  s.sm.key('k');
  s.motion = {-1, 10, 10};
  s.Get(kEditorClickKeys);
  EXPECT_TRUE(s.key.none());
  EXPECT_FALSE(s.driver.pointerVisible());
  EXPECT_EQ(s.driver.minX(), 0);
  EXPECT_EQ(s.driver.maxX(), 160);
  EXPECT_EQ(s.driver.minY(), 0);
  EXPECT_EQ(s.driver.maxY(), 160);
  EXPECT_EQ(s.driver.row(), 11);
  EXPECT_EQ(s.driver.column(), 11);
  EXPECT_EQ(s.sm.stepsLeft(), 1u);  // the keyboard was not read
}

TEST(GetInput, MotionBecomesArrowKeys) {
  struct Case {
    int16_t mode, sensH, sensV;
    int rows, cols;  // motion since the pointer was centred (positive: down, right)
    std::uint8_t scan;
    int rowAfter, colAfter;
  };
  const Case cases[] = {
      {3, 10, 10, 0, 1, kRight, 11, 11},   // one cell right
      {3, 10, 10, -1, 0, kUp, 11, 11},     // one cell up
      {3, 10, 10, 1, 0, kDown, 11, 11},    // one cell down
      {3, 10, 10, 0, -1, kLeft, 11, 11},   // one cell left
      {3, 10, 10, -1, 1, 0, 10, 12},       // diagonal: equal excess, the pointer stays
      {3, 10, 10, 1, -2, kLeft, 11, 11},   // two left, one down: Left by 1 against 0
      {3, 10, 10, 0, 0, 0, 11, 11},        // at the centre
      {3, 10, 10, 0, 9, kRight, 11, 11},   // a long move still gives one key
      {3, 8, 10, 0, 2, 0, 11, 13},         // inside a dead zone of 3 columns
      {3, 8, 10, 0, 3, kRight, 11, 11},    // just at its edge: excess 0 against -1
      {3, 8, 10, 1, 3, 0, 12, 14},         // excesses 0 and 0
      {1, 10, 10, -2, 1, kRight, 11, 11},  // mode 1 takes the horizontal axis only
      {1, 10, 10, 3, 0, 0, 14, 11},        // ... and ignores vertical motion
      {1, 11, 10, 2, 0, 0, 11, 11},        // dead zone 0: no key, but the pointer is centred
      {2, 10, 10, 1, 3, kDown, 11, 11},    // mode 2 takes the vertical axis only
      {2, 10, 10, 0, -3, 0, 11, 8},        // ... and ignores horizontal motion
      {0, 10, 10, 0, 5, 0, 11, 16},        // mode 0: motion ignored
      {4, 10, 10, 0, 5, 0, 11, 16},        // an unknown mode: motion ignored
  };
  for (const Case& c : cases) {
    Session s;
    s.Prepare(c.mode, c.sensH, c.sensV);
    s.sm.mouseMove(c.rows, c.cols);
    s.Get(kEditorClickKeys);
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " sens " << c.sensH << "," << c.sensV
                                      << " moved " << c.rows << "," << c.cols);
    EXPECT_EQ(s.key, c.scan != 0 ? pc::ExtendedKey(c.scan) : pc::KeyStroke{});
    EXPECT_EQ(s.driver.row(), c.rowAfter);
    EXPECT_EQ(s.driver.column(), c.colAfter);
  }
}

TEST(GetInput, MotionOnlyWithMousePresentExactlyMinusOne) {
  Session s;
  s.Prepare(3, 10, 10);
  s.sm.mouseMove(0, 2).click(1);
  s.Get(kEditorClickKeys, 1);
  EXPECT_TRUE(s.key.none());
  EXPECT_EQ(s.driver.column(), 13);
  s.Get(kEditorClickKeys, 1);  // clicks still count
  EXPECT_EQ(s.key, pc::OrdinaryKey(kSpace));
}

enum class Click {
  Left,
  Right,
  BothAtOnce,
  LeftThenRightInTick,
  RightThenLeftInTick,
  LeftThenRightLater
};

void Script(pc::ScriptedMachine& sm, Click click) {
  const auto release = [](int button) {
    return [button](pc::Machine& m) {
      m.mouse.press(button);
      m.mouse.release(button);
    };
  };
  switch (click) {
    case Click::Left:
      sm.click(0);
      break;
    case Click::Right:
      sm.click(1);
      break;
    case Click::BothAtOnce:
      sm.clickBoth();
      break;
    case Click::LeftThenRightInTick:
      sm.click(0).step(release(1), true);
      break;
    case Click::RightThenLeftInTick:
      sm.click(1).step(release(0), true);
      break;
    case Click::LeftThenRightLater:
      sm.click(0).click(1);
      break;
  }
}

TEST(GetInput, ClicksBecomeKeysThroughTheClickText) {
  struct Case {
    std::string_view clickKeys;
    Click click;
    pc::KeyStroke key;
  };
  const Case cases[] = {
      {kEditorClickKeys, Click::Left, pc::OrdinaryKey(kEnter)},
      {kEditorClickKeys, Click::Right, pc::OrdinaryKey(kSpace)},
      {kEditorClickKeys, Click::BothAtOnce, pc::OrdinaryKey(kEsc)},
      {kEditorClickKeys, Click::LeftThenRightInTick, pc::OrdinaryKey(kEsc)},
      {kEditorClickKeys, Click::RightThenLeftInTick, pc::OrdinaryKey(kEsc)},
      {kEditorClickKeys, Click::LeftThenRightLater, pc::OrdinaryKey(kEnter)},
      {kSavePromptKeys, Click::Left, pc::OrdinaryKey('Y')},
      {kSavePromptKeys, Click::Right, pc::OrdinaryKey('N')},
      {kSavePromptKeys, Click::LeftThenRightInTick, {}},
      {"", Click::Left, {}},
      {"/", Click::Left, {}},
      {"/ABC/x", Click::Left, {}},
      {"/ABC/x", Click::Right, pc::OrdinaryKey('x')},
      {"//x", Click::Left, {}},
      {"/AB/", Click::Left, pc::ExtendedKey('B')},
      {"/\0H/\0P"sv, Click::Right, pc::ExtendedKey(kDown)},
      {"|a|/b", Click::Left, pc::OrdinaryKey('a')},
      {"|a|/b", Click::Right, pc::ExtendedKey('b')},
  };
  for (const Case& c : cases) {
    Session s;
    Script(s.sm, c.click);
    s.Get(c.clickKeys);
    SCOPED_TRACE(::testing::Message()
                 << "click text \"" << c.clickKeys << "\" (length " << c.clickKeys.size()
                 << "), click " << static_cast<int>(c.click));
    EXPECT_EQ(s.key, c.key);
  }
}

TEST(GetInput, EmptyClickTextDoesNotWaitForASecondButton) {
  Session s;
  Script(s.sm, Click::LeftThenRightInTick);
  s.Get("");
  EXPECT_TRUE(s.key.none());
  EXPECT_EQ(s.sm.ticks(), 0u);
  EXPECT_EQ(s.sm.stepsLeft(), 1u);  // the second release was never waited for
}

TEST(GetInput, KeystrokeWinsAndTheClickOfThatPollIsLost) {
  Session s;
  s.Prepare(3, 10, 10);
  s.sm.step([](pc::Machine& m) {
    m.keyboard.push(pc::ExtendedKey(pc::scan::kPgDn));
    m.mouse.press(0);
    m.mouse.release(0);
    m.mouse.moveByCells(0, 3);
  });
  s.sm.pause(0);
  s.Get(kEditorClickKeys);
  EXPECT_EQ(s.key, pc::ExtendedKey(pc::scan::kPgDn));
  EXPECT_EQ(s.driver.column(), 14);  // motion is left for later
  s.Get(kEditorClickKeys);
  EXPECT_EQ(s.key, pc::ExtendedKey(kRight));  // the click does not come back
}

TEST(GetInput, ClickWinsOverMotionAndLeavesThePointer) {
  Session s;
  s.Prepare(3, 10, 10);
  s.sm.step([](pc::Machine& m) {
    m.mouse.moveByCells(0, 2);
    m.mouse.press(0);
    m.mouse.release(0);
  });
  s.Get(kEditorClickKeys);
  EXPECT_EQ(s.key, pc::OrdinaryKey(kEnter));
  EXPECT_EQ(s.driver.column(), 13);
}

TEST(GetInput, WithoutMouseOnlyKeystrokesAndTheDriverIsNeverAsked) {
  Session s;
  s.motion = {-1, 10, 10};  // not a preparing call without a mouse
  s.sm.click(0).mouseMove(0, 4).key('k');
  const auto requestsBefore = s.driver.requests();
  for (pc::KeyStroke expected : {pc::KeyStroke{}, pc::KeyStroke{}, pc::OrdinaryKey('k')}) {
    s.Get(kEditorClickKeys, 0);
    EXPECT_EQ(s.key, expected);
  }
  EXPECT_EQ(s.driver.requests(), requestsBefore);
}

TEST(GetInput, NothingPendingReportsNothing) {
  Session s;
  s.sm.pause(1);
  s.Get(kEditorClickKeys);
  EXPECT_TRUE(s.key.none());
}

}  // namespace
}  // namespace zz::mouse
