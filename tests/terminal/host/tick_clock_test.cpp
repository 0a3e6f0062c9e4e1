/*
 * Checks the conversion between nanoseconds and PC timer ticks of 65536 / 1193182 s, first as
 * plain arithmetic and then through a TickClock.
 */
#include "terminal/host/tick_clock.h"

#include <gtest/gtest.h>

namespace zz::terminal {
namespace {

using namespace std::chrono_literals;

TEST(TickClock, EighteenPointTwoTicksASecond) {
  EXPECT_EQ(TicksIn(0), 0);
  EXPECT_EQ(TicksIn(1'000'000'000), 18);
  // Partial ticks are dropped: ten seconds hold about 182.07.
  EXPECT_EQ(TicksIn(10'000'000'000), 182);
  // 18 ticks take 18 x 65536 / 1193182 s = 988.66 ms.
  EXPECT_GT(NanosecondsUntilTick(18), 988'600'000);
  EXPECT_LT(NanosecondsUntilTick(18), 988'700'000);
  // No overflow over long runs: a whole day of ticks.
  EXPECT_EQ(TicksIn(86'400'000'000'000), 1573042);
}

TEST(TickClock, BoundariesAreExactFarIntoARun) {
  for (std::int64_t k : {1LL, 2LL, 17LL, 18LL, 1000LL, 123456LL, 10'000'000LL, 1'000'000'000LL}) {
    const std::int64_t ns = NanosecondsUntilTick(k);
    EXPECT_EQ(TicksIn(ns), k) << k;
    // A tick counts from its boundary on, and one nanosecond earlier it does not, so the two
    // functions must round in opposite directions.
    EXPECT_EQ(TicksIn(ns - 1), k - 1) << k;
  }
}

TEST(TickClock, NextTickIsTheFollowingBoundary) {
  TickClock clock;
  const auto now = TickClock::Clock::now();
  const auto next = clock.nextTickAfter(now);
  EXPECT_GT(next, now);
  // A tick lasts about 54.93 ms, so the next boundary is never further off than that.
  EXPECT_LE(next - now, 55ms);
  EXPECT_EQ(clock.ticksAt(next), clock.ticksAt(now) + 1);
  EXPECT_EQ(clock.ticksAt(next - 1ns), clock.ticksAt(now));
}

}  // namespace
}  // namespace zz::terminal
