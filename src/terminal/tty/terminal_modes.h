#pragma once
// The terminal modes the program runs in, as escape sequences: the alternate screen with
// the cursor hidden and line wrapping off, the mouse reporting every motion in SGR form,
// and the way back to the terminal as the user had it.
#include <string>
#include <string_view>

namespace zz::terminal {

inline constexpr std::string_view kEnterScreen = "\x1b[?1049h\x1b[?25l\x1b[?7l";
inline constexpr std::string_view kMouseOn = "\x1b[?1003h\x1b[?1006h";
// Ends a frame that may have been cut off, where the terminal takes such brackets.
inline constexpr std::string_view kEndFrame = "\x1b[?2026l";
// Resets the pen, clears the window (a terminal or multiplexer without an alternate
// screen would otherwise keep the last frame under the shell's prompt), turns every mouse
// report off, wraps lines again, shows the cursor and leaves the alternate screen.
inline constexpr std::string_view kLeaveScreen =
    "\x1b[0m\x1b[H\x1b[2J\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[?7h\x1b[?25h"
    "\x1b[?1049l";
inline constexpr std::string_view kBell = "\a";

// xterm's window operation that sets the text area to the given size in cells.
inline std::string WindowSizeRequest(int columns, int rows) {
  return "\x1b[8;" + std::to_string(rows) + ";" + std::to_string(columns) + "t";
}

}  // namespace zz::terminal
