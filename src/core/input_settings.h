#pragma once
// QZ keeps the keyboard repeat rate and the mouse sensitivity in the names of two files in
// the working directory: one matching *.KBS and one matching *.MSS. Only the names are read.
//
//   keyboard name: position 2 the typematic delay code (0 to 3), positions 4 and 5 the
//                  repeat rate (2 to 30)
//   mouse name:    positions 2 to 4 the horizontal, 6 to 8 the vertical mickeys per
//                  8 pixels (1 to 255 each)
//
// Positions count from 1 in the 12-character search result, the dot included.
#include <cstdint>

#include "core/program.h"

namespace zz::core {

// Applies the keyboard settings, and then, with a mouse (mousePresent -1), the mouse
// settings. More than one file of either kind, a missing keyboard file or a value out of
// range ends the operation quietly with whatever was applied before it.
void ApplyInputSettings(Program& p, std::int16_t mousePresent);

}  // namespace zz::core
