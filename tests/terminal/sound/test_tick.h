#pragma once
// The length of the BIOS tick that the sound tests give their tones' times in:
// 65536 / 1193182 s.
#include <chrono>

namespace zz::terminal {

inline constexpr std::chrono::nanoseconds kTick{54'925'493};

}  // namespace zz::terminal
