#pragma once
// The Linux virtual console's own devices: its bell, which sounds at a given frequency
// for as long as it is left on, and the keyboard's repeat delay and rate. Both answer
// only on a virtual console the process may control; elsewhere they report failure.
#include <cstdint>

namespace zz::terminal {

// Starts the console's tone at the timer divisor (1193182 / frequency); 0 stops it.
bool ConsoleTone(int fd, std::uint16_t divisor);

struct RepeatTiming {
  int delayMs;
  int periodMs;
  friend bool operator==(const RepeatTiming&, const RepeatTiming&) = default;
};
// The BIOS typematic codes as times: delay code 0 to 3 is 250 to 1000 ms; rate code 0 to
// 31 is 30 down to 2 characters a second, (8 + bits 0-2) x 2^(bits 3-4) x 1000/240 ms.
RepeatTiming TypematicTiming(std::int16_t delayCode, std::int16_t rateCode);
bool SetConsoleRepeat(int fd, RepeatTiming timing);

}  // namespace zz::terminal
