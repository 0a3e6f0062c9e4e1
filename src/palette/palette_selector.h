#pragma once
// Editing the sixteen palette registers on EGA and VGA displays.
#include <cstdint>

#include "core/program.h"

namespace zz::palette {

// Edits the palette in place (always CurrentPalette); defaults is DefaultPalette. Returns
// on Esc, or at once on a display without palette registers.
void PaletteSelector(core::Program& p, core::PaletteTable& palette,
                     const core::PaletteTable& defaults);

// The last column of the left part each editor clears for the palette selector: the
// colour selector's up to its patch with the cursor triangles, the gallery's up to its
// entry name. Either way the preview from column 50 stays in view.
inline constexpr std::int16_t kColourSelectorClearedRight = 49;
inline constexpr std::int16_t kGalleryClearedRight = 45;

// The editors' P key: the whole screen saved, the left part from row 3 (columns 1 to
// clearedRight) and the bottom three rows cleared, CurrentPalette edited, the screen
// restored. The title and the preview stay in view, so every change shows on them at once.
void EditPaletteBesidePreview(core::Program& p, std::int16_t clearedRight);

}  // namespace zz::palette
