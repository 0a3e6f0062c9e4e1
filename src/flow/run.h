#pragma once
// The program from start to quit: start-up, then one screen after the other, each naming
// the next, until the quit. Runs in constant stack depth however long the session. It
// sits above every screen's layer, since it is the one place that knows them all.
#include "core/program.h"

namespace zz::flow {

// Returns the exit status (0 after the quit).
int RunProgram(core::Program& p);
// Runs one screen and returns the one that follows it.
core::Screen RunScreen(core::Program& p, core::Screen screen);

}  // namespace zz::flow
