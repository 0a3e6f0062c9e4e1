#include "terminal/host/tick_clock.h"

namespace zz::terminal {

namespace {
constexpr std::int64_t kTimerHz = 1193182;
constexpr std::int64_t kCountsPerTick = 65536;
constexpr std::int64_t kNanosecondsPerSecond = 1000000000;
}  // namespace

// ticks = ns x 1193182 / (65536 x 10^9), split at whole seconds so that no product
// overflows: floor((a + floor(b)) / n) equals floor((a + b) / n) for whole a.
std::int64_t TicksIn(std::int64_t nanoseconds) {
  if (nanoseconds <= 0) return 0;
  const std::int64_t seconds = nanoseconds / kNanosecondsPerSecond;
  const std::int64_t rest = nanoseconds % kNanosecondsPerSecond;
  const std::int64_t counts = seconds * kTimerHz + rest * kTimerHz / kNanosecondsPerSecond;
  return counts / kCountsPerTick;
}

// The smallest ns with TicksIn(ns) >= ticks: ceil(ticks x 65536 x 10^9 / 1193182), split
// the same way.
std::int64_t NanosecondsUntilTick(std::int64_t ticks) {
  if (ticks <= 0) return 0;
  const std::int64_t counts = ticks * kCountsPerTick;
  const std::int64_t seconds = counts / kTimerHz;
  const std::int64_t rest = counts % kTimerHz;
  return seconds * kNanosecondsPerSecond + (rest * kNanosecondsPerSecond + kTimerHz - 1) / kTimerHz;
}

std::int64_t TickClock::nanosecondsAt(Clock::time_point t) const {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(t - epoch_).count();
}

std::uint32_t TickClock::ticksAt(Clock::time_point t) const {
  return static_cast<std::uint32_t>(TicksIn(nanosecondsAt(t)));
}

TickClock::Clock::time_point TickClock::nextTickAfter(Clock::time_point t) const {
  const std::int64_t next = TicksIn(nanosecondsAt(t)) + 1;
  return epoch_ + std::chrono::duration_cast<Clock::duration>(
                      std::chrono::nanoseconds(NanosecondsUntilTick(next)));
}

}  // namespace zz::terminal
