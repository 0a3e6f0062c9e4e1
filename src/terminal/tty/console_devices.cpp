/*
 * Sets a Linux console's tone and key repeat through ioctl calls, and converts typematic codes to
 * milliseconds.
 */
#include "terminal/tty/console_devices.h"

#include <linux/kd.h>
#include <sys/ioctl.h>

#include <algorithm>

namespace zz::terminal {

bool ConsoleTone(int fd, std::uint16_t divisor) {
  return ioctl(fd, KIOCSOUND, static_cast<unsigned long>(divisor)) == 0;
}

RepeatTiming TypematicTiming(std::int16_t delayCode, std::int16_t rateCode) {
  const int delay = std::clamp<int>(delayCode, 0, 3);
  const int rate = std::clamp<int>(rateCode, 0, 31);
  const int units = (8 + (rate & 7)) * (1 << ((rate >> 3) & 3));
  // Rate code 10 gives (8 + 2) x 2 = 20 units, or 83 ms; adding 120, half of 240, rounds to the
  // nearest.
  return {(delay + 1) * 250, (units * 1000 + 120) / 240};
}

bool SetConsoleRepeat(int fd, RepeatTiming timing) {
  kbd_repeat repeat{};
  repeat.delay = timing.delayMs;
  repeat.period = timing.periodMs;
  return ioctl(fd, KDKBDREP, &repeat) == 0;
}

}  // namespace zz::terminal
