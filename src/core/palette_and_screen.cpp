/*
 * Moves whole palettes and whole screens between the program's tables and the display.
 */
#include "core/palette_and_screen.h"

#include "screen/devices.h"

namespace zz::core {

void ApplyPalette(Program& p, PaletteTable& table) {
  for (std::int16_t i = 0; i < 16; ++i) {
    std::int16_t reg = i;
    screen::SetPaletteRegister(p.machine, reg, table[static_cast<std::size_t>(i)]);
  }
}

void ApplyDefaultPalette(Program& p) {
  // A copy, because ApplyPalette may write -1 into the table it gets and the default must stay as
  // it is.
  PaletteTable table = kDefaultPalette;
  ApplyPalette(p, table);
}

void SaveScreen(Program& p) {
  // There is one buffer, so a second save replaces the first.
  screen::SaveRegion(p.machine, 1, 1, pc::kRows, pc::kColumns, p.state.savedScreen);
}

void RestoreScreen(Program& p) {
  screen::RestoreRegion(p.machine, 1, 1, pc::kRows, pc::kColumns, p.state.savedScreen);
}

}  // namespace zz::core
