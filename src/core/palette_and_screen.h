#pragma once
// Operations several screens share: loading the palette registers from a palette table,
// and saving and restoring the whole screen.
#include "core/program.h"

namespace zz::core {

// SetPaletteRegister for registers 0 to 15 in turn; an entry the display refuses becomes
// -1 in the table. Nothing happens on displays without palette registers.
void ApplyPalette(Program& p, PaletteTable& table);
// ApplyPalette of the default palette, every value of which any display takes.
void ApplyDefaultPalette(Program& p);
void SaveScreen(Program& p);
void RestoreScreen(Program& p);

}  // namespace zz::core
