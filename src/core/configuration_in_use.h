#pragma once
// The configuration in use: the file ConfigFileName loaded into the run's tables and saved
// from them. The file's format and its reading and writing are in core/config/.
#include <cstdint>

#include "core/config/configuration_file.h"
#include "core/config/configuration_format.h"
#include "core/program.h"

namespace zz::core {

// Reads ConfigFileName over CurrentScheme (creating the file from it when missing), resets
// and reads CurrentPalette, then copies the scheme into LoadedScheme, which gallery entry 1 shows.
// Problems are not shown; the code of the first failing file operation is kept in
// State::lastLoad for the main menu.
void LoadConfiguration(Program& p);
// Replaces the file's content with the element lines of CurrentScheme and the palette line
// of CurrentPalette. Returns 0, or the error code of the failure (the old file then stays
// as it was; the file services keep the system's error behind it). A save that succeeds
// clears State::lastLoad, since the file no longer has the problem that load found.
std::int16_t WriteConfiguration(Program& p);

}  // namespace zz::core
