#pragma once
// The stack the program needs. Its own frames are small (what is large lives on the heap),
// but the terminal library reads its terminfo entry into buffers on the stack: with the
// ncurses 6.4 of Debian 12 a whole session (start, every screen, a save, a beep, the quit)
// runs in 112 KiB with an empty environment and crashes in the library at 108 KiB. A stack
// limit below that would end the program by a crash before it touched the terminal.
#include <sys/resource.h>

namespace zz {

// The least stack the program runs in, besides the arguments and the environment that
// the system puts at its top.
inline constexpr rlim_t kStackNeeded = rlim_t{120} * 1024;
// What a soft limit below it is raised to, where the hard limit lets it.
inline constexpr rlim_t kStackWanted = rlim_t{1024} * 1024;

// Raises a soft stack limit below kStackWanted as far as the hard limit lets it. Returns
// 0 when the stack can hold what the program needs, else the least limit it needs, in
// bytes.
rlim_t EnsureStack(const char* const* argv, const char* const* environment);

}  // namespace zz
