#pragma once
// The BIOS tick counter on the monotonic clock: 1193182 / 65536 ticks a second (about
// 18.2), counted from when the clock was made. Integer arithmetic keeps it exact for as
// long as the program can run.
#include <chrono>
#include <cstdint>

namespace zz::terminal {

// Whole ticks in a span of nanoseconds.
std::int64_t TicksIn(std::int64_t nanoseconds);
// The first nanosecond at which `ticks` whole ticks have passed.
std::int64_t NanosecondsUntilTick(std::int64_t ticks);

class TickClock {
 public:
  using Clock = std::chrono::steady_clock;

  TickClock() : epoch_(Clock::now()) {}

  std::uint32_t ticksAt(Clock::time_point t) const;
  // When the tick after the one in progress at t begins.
  Clock::time_point nextTickAfter(Clock::time_point t) const;

 private:
  std::int64_t nanosecondsAt(Clock::time_point t) const;
  Clock::time_point epoch_;
};

}  // namespace zz::terminal
