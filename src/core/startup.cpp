#include "core/startup.h"

#include "core/configuration_in_use.h"
#include "core/input_settings.h"
#include "core/palette_and_screen.h"
#include "screen/devices.h"
#include "screen/text_screen.h"

namespace zz::core {

namespace {

void BuildTables(State& s) {
  s.helpLines = {};
  const auto& help = s.mousePresent != 0 ? kMouseHelpLines : kKeyboardHelpLines;
  for (std::size_t i = 0; i < help.size(); ++i) s.helpLines[i] = help[i];
  for (std::size_t i = 0; i < kPreviewLines.size(); ++i) s.previewLines[i] = kPreviewLines[i];
  s.gallery.clear();
  for (const BuiltInGalleryEntry& entry : BuiltInGallery()) {
    s.gallery.push_back({std::string(entry.name), entry.scheme});
  }
  for (std::size_t i = 0; i < kMainMenuItems.size(); ++i) s.menuItems[i] = kMainMenuItems[i];
}

}  // namespace

std::int16_t MousePresentFor(std::int16_t buttons) {
  return buttons >= 2 || buttons == -1 ? std::int16_t{-1} : std::int16_t{0};
}

void StartUp(Program& p) {
  State& s = p.state;
  s.monitorType = screen::DetectMonitor(p.machine);

  s.defaultPalette = kDefaultPalette;
  ApplyPalette(p, s.defaultPalette);

  std::int16_t buttons = 0;
  p.mouse.MouseReset(buttons);
  s.mousePresent = MousePresentFor(buttons);

  ApplyInputSettings(p, s.mousePresent);

  BuildTables(s);

  screen::ClearRegion(p.machine, 1, 1, 25, 80, 7);
  screen::SetBlink(p.machine, 0);

  s.configNumber = '0';
  s.configFileName = ConfigFileNameFor(s.configNumber);
  s.gallery.front().name = "Your " + s.configFileName;

  s.currentScheme = kDefaultScheme;
  s.currentPalette = kDefaultPalette;
  LoadConfiguration(p);
}

}  // namespace zz::core
