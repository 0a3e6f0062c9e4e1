#pragma once
// The PC speaker driven by timer channel 2: a divisor of the timer's input clock and a
// gate that switches the sound on and off.
#include <cstdint>

namespace zz::pc {

inline constexpr double kTimerClockHz = 1193182.0;

struct Speaker {
  std::uint16_t divisor = 0;
  bool on = false;

  // The frequency the speaker sounds at for the present divisor (0 while off or unset).
  double frequencyHz() const { return on && divisor != 0 ? kTimerClockHz / divisor : 0.0; }
};

}  // namespace zz::pc
