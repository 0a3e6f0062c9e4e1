#pragma once
// Start-up: identifies the display, loads the default palette, finds the mouse, applies
// the settings from file names and loads QZ0.CFG.
#include "core/program.h"

namespace zz::core {

void StartUp(Program& p);
// Whether a mouse reset's button count gives a mouse the program uses: at least two buttons
// (a count of -1 means two).
bool MousePresentFor(std::int16_t buttons);

}  // namespace zz::core
