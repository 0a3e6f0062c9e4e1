/*
 * Each row of a table puts files with chosen names into a fresh directory, applies the input
 * settings and checks the keyboard's typematic codes and the mouse's mickey ratios. The files are
 * written empty, so their names alone carry the settings. The mouse is reset first, because the
 * button count from the reset decides whether the mouse counts as present when the settings are
 * applied.
 */
#include "core/input_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/startup.h"
#include "pc/scripted_machine.h"
#include "support/temp_dir.h"

namespace zz {
namespace {

// Rows that do set the typematic expect codes of 0 or more, so -1 cannot be mistaken for a
// setting.
constexpr std::int16_t kUnset = -1;  // typematic never set
// A row that expects kH and kV checks that the mouse ratios were left at the driver's defaults.
constexpr std::int16_t kH = pc::MouseDriver::kDefaultHorizontalRatio;
constexpr std::int16_t kV = pc::MouseDriver::kDefaultVerticalRatio;
// A driver that reports one button: installed, so a wrong call would reach it, but no
// mouse for the program.
constexpr pc::MouseSetup kOneButtonMouse{true, 1};

// One row: what lies in the directory, which mouse is attached, and what must hold afterwards. A
// mouse file counts only beside one valid keyboard file, while a keyboard file works alone; a
// second file of either kind cancels both settings.
struct SettingsCase {
  const char* label;
  std::vector<std::string> files;
  pc::MouseSetup mouse;
  // K3X5.KBS gives delay code 3 and rate code 30 - 5 = 25.
  std::int16_t delayCode, rateCode;   // the typematic setting afterwards
  // M050X075.MSS gives 50 and 75. The fields have a fixed width of three digits, so M50X50.MSS
  // changes nothing.
  std::int16_t horizontal, vertical;  // the mickey ratio afterwards
};

// Rate codes are 30 - rate: rate 20 gives 10.
const SettingsCase kCases[] = {
    {"no settings files", {}, pc::kTwoButtonMouse, kUnset, kUnset, kH, kV},
    {"keyboard file only", {"K1X20.KBS"}, pc::kTwoButtonMouse, 1, 10, kH, kV},
    {"mouse file only", {"M050X075.MSS"}, pc::kTwoButtonMouse, kUnset, kUnset, kH, kV},
    {"a valid pair", {"K1X20.KBS", "M050X075.MSS"}, pc::kTwoButtonMouse, 1, 10, 50, 75},
    {"two keyboard files",
     {"K1X20.KBS", "K2X10.KBS", "M050X075.MSS"},
     pc::kTwoButtonMouse,
     kUnset,
     kUnset,
     kH,
     kV},
    {"two mouse files",
     {"K1X20.KBS", "M050X075.MSS", "M010X010.MSS"},
     pc::kTwoButtonMouse,
     kUnset,
     kUnset,
     kH,
     kV},
    {"rate ended by the dot", {"K3X5.KBS"}, pc::kTwoButtonMouse, 3, 25, kH, kV},
    {"delay 4 blocks the mouse too",
     {"K4X20.KBS", "M050X075.MSS"},
     pc::kTwoButtonMouse,
     kUnset,
     kUnset,
     kH,
     kV},
    {"rate 31", {"K0X31.KBS", "M050X075.MSS"}, pc::kTwoButtonMouse, kUnset, kUnset, kH, kV},
    {"rate 1", {"K0X01.KBS"}, pc::kTwoButtonMouse, kUnset, kUnset, kH, kV},
    {"fastest rate, shortest delay", {"K0X30.KBS"}, pc::kTwoButtonMouse, 0, 0, kH, kV},
    {"vertical cut short by the dot",
     {"K1X20.KBS", "M50X50.MSS"},
     pc::kTwoButtonMouse,
     1,
     10,
     kH,
     kV},
    {"ratios at the limits", {"K2X02.KBS", "M255X001.MSS"}, pc::kTwoButtonMouse, 2, 28, 255, 1},
    {"horizontal 256", {"K1X20.KBS", "M256X010.MSS"}, pc::kTwoButtonMouse, 1, 10, kH, kV},
    {"vertical 0", {"K1X20.KBS", "M010X000.MSS"}, pc::kTwoButtonMouse, 1, 10, kH, kV},
    {"one-button mouse: keyboard only",
     {"K1X20.KBS", "M050X075.MSS"},
     kOneButtonMouse,
     1,
     10,
     kH,
     kV},
    {"no mouse driver: keyboard only", {"K1X20.KBS", "M050X075.MSS"}, pc::kNoMouse, 1, 10, kH, kV},
};

TEST(InputSettings, FromTheNamesOfTheSettingsFiles) {
  for (const SettingsCase& c : kCases) {
    std::string files;
    for (const std::string& f : c.files) files += " " + f;
    SCOPED_TRACE(std::string(c.label) + ", files:" + files);

    testing::TempDir dir;
    for (const std::string& f : c.files) dir.write(f, "");
    // A new machine for each row keeps one row's settings from showing up in the next.
    pc::ScriptedMachine sm(pc::Display::VgaColour, c.mouse);
    core::Program p(sm.machine, dir.str());
    std::int16_t buttons = 0;
    // A count of 0 or 1 means no mouse for the program, which is why the one-button row keeps the
    // default ratios.
    p.mouse.MouseReset(buttons);

    core::ApplyInputSettings(p, core::MousePresentFlag(core::MousePresentFor(buttons)));

    EXPECT_EQ(sm.machine.keyboard.delayCode, c.delayCode);
    EXPECT_EQ(sm.machine.keyboard.rateCode, c.rateCode);
    EXPECT_EQ(sm.machine.mouse.horizontalRatio(), c.horizontal);
    EXPECT_EQ(sm.machine.mouse.verticalRatio(), c.vertical);
  }
}

}  // namespace
}  // namespace zz
