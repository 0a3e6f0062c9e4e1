#include "terminal/tty/console_devices.h"

#include <gtest/gtest.h>

namespace zz::terminal {
namespace {

TEST(KeyRepeat, TypematicCodesAsConsoleTimes) {
  EXPECT_EQ(TypematicTiming(0, 0), (RepeatTiming{250, 33}));     // 30 a second
  EXPECT_EQ(TypematicTiming(3, 31), (RepeatTiming{1000, 500}));  // 2 a second
  EXPECT_EQ(TypematicTiming(1, 12), (RepeatTiming{500, 100}));   // 10 a second
  EXPECT_EQ(TypematicTiming(2, 28), (RepeatTiming{750, 400}));   // SetKeyRate's slowest, 2
}

}  // namespace
}  // namespace zz::terminal
