#pragma once
// The program from start to quit: start-up, then one screen after the other, each naming
// the next, until the quit. Runs in constant stack depth however long the session.
#include "core/program.h"

namespace zz::core {

// Returns the exit status (0 after the quit).
int RunProgram(Program& p);
// Runs one screen and returns the one that follows it.
Screen RunScreen(Program& p, Screen screen);

}  // namespace zz::core
