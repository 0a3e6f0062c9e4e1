#include "machine_checks.h"

#include <algorithm>

#include "pc/video.h"
#include "program_failure.h"
#include "program_watch.h"

namespace zz::fuzz {

namespace {

bool HasRegisters(std::int16_t type) {
  return type >= 4 && type <= 7;
}
bool IsEga(std::int16_t type) {
  return type == 4 || type == 5;
}
// MCGA and a VGA whose monochrome display sits on the colour controller have no blink
// switch; everything else the program switches to bright backgrounds at start-up.
bool HasBlinkSwitch(std::int16_t type) {
  return type != 8 && type != 9 && type != 11;
}

// Whether the registers show the table as loading it leaves them: a VGA keeps the low six
// bits of any value; an EGA takes a value whose low byte is at most 63 and keeps its
// register as it was for any other.
bool RegistersShow(const pc::Video& video, const core::PaletteTable& table, std::int16_t type) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    const auto low = static_cast<std::uint8_t>(table[i] & 0xFF);
    if (IsEga(type) && low > 63) continue;
    if (video.palette[i] != (IsEga(type) ? low : (low & 63))) return false;
  }
  return true;
}

void CheckRegisters(const core::Program& p, ScreenShown screen) {
  const pc::Video& video = p.machine.video;
  const core::State& s = p.state;
  const std::int16_t type = s.monitorType;
  if (!HasRegisters(type)) {
    Require(video.palette == pc::kStandardPalette,
            "a display without palette registers had its palette changed");
    return;
  }
  switch (screen) {
    case ScreenShown::kMainMenu:
    case ScreenShown::kSavePrompt:
      Require(RegistersShow(video, core::kDefaultPalette, type),
              "the program's own screen is not shown in the default palette");
      break;
    case ScreenShown::kColourSelector:
    case ScreenShown::kPalette:
      Require(RegistersShow(video, s.currentPalette, type),
              "the editor's screen is not shown in the palette being edited");
      break;
    case ScreenShown::kGallery:
      Require(RegistersShow(video, s.currentPalette, type) ||
                  RegistersShow(video, core::kDefaultPalette, type),
              "the gallery shows neither the configuration's palette nor the default one");
      break;
    case ScreenShown::kOther:
      break;
  }
}

}  // namespace

void CheckMachineWhileRunning(const core::Program& p, ScreenShown screen) {
  const pc::Video& video = p.machine.video;
  Require(std::all_of(video.palette.begin(), video.palette.end(),
                      [](std::uint8_t v) { return v <= 63; }),
          "a palette register holds a value above 63");
  Require(video.mode == pc::kColourTextMode || video.mode == pc::kMonochromeTextMode,
          "the display left text mode");
  Require(video.blink != HasBlinkSwitch(p.state.monitorType),
          HasBlinkSwitch(p.state.monitorType)
              ? "blinking is on while the program runs: bright backgrounds would blink"
              : "the blink switch of a display that has none changed");
  CheckRegisters(p, screen);
}

void CheckMachineAfterQuit(const core::Program& p) {
  const pc::Video& video = p.machine.video;
  Require(video.palette == pc::kStandardPalette, "the quit left a palette of its own");
  Require(video.blink, "the quit left blinking off");
  Require(video.mode == pc::kColourTextMode || video.mode == pc::kMonochromeTextMode,
          "the quit left the display outside text mode");
  Require(std::all_of(video.cells.begin(), video.cells.end(),
                      [](const pc::Cell& c) { return c == pc::Cell{}; }),
          "the quit left the screen other than blank in light grey on black");
}

}  // namespace zz::fuzz
