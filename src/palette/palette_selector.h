#pragma once
// Editing the sixteen palette registers on EGA and VGA displays.
#include "core/program.h"

namespace zz::palette {

// Edits the palette in place (always CurrentPalette); defaults is DefaultPalette. Returns
// on Esc, or at once on a display without palette registers.
void PaletteSelector(core::Program& p, core::PaletteTable& palette,
                     const core::PaletteTable& defaults);

// The editors' P key: the whole screen saved, the left part from row 3 (columns 1 to
// clearedRight) and the bottom three rows cleared, CurrentPalette edited, the screen
// restored. The title and the preview stay in view, so every change shows on them at once.
void EditPaletteBesidePreview(core::Program& p, std::int16_t clearedRight);

}  // namespace zz::palette
