#pragma once
// The configuration file QZ<n>.CFG that QZ reads: eleven element lines (key padded with
// blanks to 25 characters, then foreground "," background) and a COLOR_PALETTE line,
// every line ended by carriage return and line feed.
#include <cstdint>
#include <string>

#include "core/program.h"

namespace zz::core {

inline constexpr int kElementLineWidth = 25;
inline constexpr std::int16_t kReadBufferLength = 100;

// "QZ" + number + ".CFG"
std::string ConfigFileNameFor(char configNumber);
// One element line, line end included.
std::string ElementLine(int element, const ColourElement& colours);
// The palette line, line end included.
std::string PaletteLine(const PaletteTable& palette);

// Reads ConfigFileName over CurrentScheme (creating the file from it when missing), resets
// and reads CurrentPalette, then copies the scheme into LoadedScheme and gallery entry 1.
// Problems are not shown; the code of the first failing file operation is kept in
// State::lastLoad for the main menu.
void LoadConfiguration(Program& p);
// Replaces the file's content with the element lines of CurrentScheme and the palette line
// of CurrentPalette. Returns 0, or the error code of the failure (the old file then stays
// as it was; the file services keep the system's error behind it). A save that succeeds
// clears State::lastLoad, since the file no longer has the problem that load found.
std::int16_t WriteConfiguration(Program& p);

}  // namespace zz::core
