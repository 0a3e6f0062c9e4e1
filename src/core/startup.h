#pragma once
// Start-up: identifies the display, loads the default palette, finds the mouse, applies
// the settings from file names and loads QZ0.CFG.
#include "core/program.h"

namespace zz::core {

void StartUp(Program& p);
// -1 when a mouse reset reported at least two buttons (its -1 meaning two), else 0.
std::int16_t MousePresentFor(std::int16_t buttons);

}  // namespace zz::core
