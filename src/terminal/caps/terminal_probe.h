#pragma once
// Reading the terminal's facts from the environment, its terminfo entry and the device;
// what follows from them is decided apart, in capabilities.
#include "terminal/caps/capabilities.h"

namespace zz::terminal {

// Reads the facts of the terminal on fd (environment, terminfo, console ioctl).
TerminalFacts ProbeTerminal(int fd);

}  // namespace zz::terminal
