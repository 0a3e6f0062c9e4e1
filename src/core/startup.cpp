#include "core/startup.h"

#include "core/configuration_in_use.h"
#include "core/input_settings.h"
#include "core/palette_and_screen.h"
#include "screen/devices.h"
#include "screen/text_screen.h"

namespace zz::core {

std::int16_t MousePresentFor(std::int16_t buttons) {
  return buttons >= 2 || buttons == -1 ? std::int16_t{-1} : std::int16_t{0};
}

void StartUp(Program& p) {
  State& s = p.state;
  s.monitorType = screen::DetectMonitor(p.machine);

  ApplyDefaultPalette(p);

  std::int16_t buttons = 0;
  p.mouse.MouseReset(buttons);
  s.mousePresent = MousePresentFor(buttons);

  ApplyInputSettings(p, s.mousePresent);

  screen::ClearRegion(p.machine, 1, 1, 25, 80, 7);
  screen::SetBlink(p.machine, 0);

  s.configNumber = '0';
  s.configFileName = ConfigFileNameFor(s.configNumber);

  s.currentScheme = kDefaultScheme;
  s.currentPalette = kDefaultPalette;
  LoadConfiguration(p);
}

}  // namespace zz::core
