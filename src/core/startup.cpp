/*
 * Fills the state and prepares the display before the first screen runs. The mouse is looked for
 * before the input settings, which need its flag, and the default colours are in place before the
 * configuration is loaded over them.
 */
#include "core/startup.h"

#include "core/configuration_in_use.h"
#include "core/input_settings.h"
#include "core/palette_and_screen.h"
#include "pc/attributes.h"
#include "screen/devices.h"
#include "screen/text_screen.h"

namespace zz::core {

bool MousePresentFor(std::int16_t buttons) {
  return buttons >= 2 || buttons == -1;
}

void StartUp(Program& p) {
  State& s = p.state;
  s.monitorType = screen::DetectMonitor(p.machine);

  ApplyDefaultPalette(p);

  std::int16_t buttons = 0;
  p.mouse.MouseReset(buttons);
  s.mousePresent = MousePresentFlag(MousePresentFor(buttons));

  ApplyInputSettings(p, s.mousePresent);

  screen::ClearRegion(p.machine, 1, 1, pc::kRows, pc::kColumns, pc::kGreyOnBlack);
  // Without blinking, text mode can show backgrounds 8 to 15, which the built-in schemes use.
  screen::SetBlink(p.machine, 0);

  s.configNumber = '0';
  s.configFileName = ConfigFileNameFor(s.configNumber);

  s.currentScheme = kDefaultScheme;
  s.currentPalette = kDefaultPalette;
  LoadConfiguration(p);
}

}  // namespace zz::core
