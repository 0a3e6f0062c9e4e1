#pragma once
// The machine's display state against what the program can have made of it: palette
// registers that hold six-bit colours and show the palette the screen shown uses, the
// blink switch off from start-up to the quit where the display has one, a text mode.
#include "core/program.h"

namespace zz::fuzz {

enum class ScreenShown;

// While the program runs, on the given screen.
void CheckMachineWhileRunning(const core::Program& p, ScreenShown screen);
// After the quit: the ordinary text mode, blank, in the standard palette, blinking on.
void CheckMachineAfterQuit(const core::Program& p);

}  // namespace zz::fuzz
