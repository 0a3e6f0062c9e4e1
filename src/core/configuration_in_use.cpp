#include "core/configuration_in_use.h"

#include "screen/devices.h"

namespace zz::core {

void LoadConfiguration(Program& p) {
  State& s = p.state;
  s.currentPalette = kDefaultPalette;
  const ConfigurationLoad load =
      LoadConfigurationFile(p.files, s.configFileName, s.currentScheme, s.currentPalette);
  s.lastLoad = load.problem;
  // Attribute bit 7 must stay a bright-background bit for backgrounds 8 to 15.
  if (load.brightBackground) screen::SetBlink(p.machine, 0);
  s.loadedScheme = s.currentScheme;  // and so gallery entry 1's scheme
}

std::int16_t WriteConfiguration(Program& p) {
  const std::int16_t code = WriteConfigurationFile(p.files, p.state.configFileName,
                                                   p.state.currentScheme, p.state.currentPalette);
  // The file now holds what the program holds: whatever the last load found wrong with
  // it is gone.
  if (code == 0) {
    p.state.lastLoad.code = 0;
    p.state.lastLoad.cause = 0;
  }
  return code;
}

}  // namespace zz::core
