#pragma once
// Editing the sixteen palette registers on EGA and VGA displays.
#include "core/program.h"

namespace zz::palette {

// Edits the palette in place (always CurrentPalette); defaults is DefaultPalette. Returns
// on Esc, or at once on a display without palette registers.
void PaletteSelector(core::Program& p, core::PaletteTable& palette,
                     const core::PaletteTable& defaults);

}  // namespace zz::palette
