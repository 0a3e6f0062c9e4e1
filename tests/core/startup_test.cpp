/*
 * Runs the whole start-up on a scripted machine in a temporary directory and checks what it leaves
 * behind: the configuration file it creates, the program's state, the screen, the palette and the
 * input settings. Each run gets its own directory and machine, so StartUp finds just the files the
 * test wrote. MousePresentFor is also tested directly, for button counts that are not set up on a
 * machine here.
 */
#include "core/startup.h"

#include <gtest/gtest.h>

#include "core/configuration_in_use.h"
#include "pc/attributes.h"
#include "pc/scripted_machine.h"
#include "support/read_file.h"
#include "support/temp_dir.h"

namespace zz::core {
namespace {

using testing::ReadBytes;
using testing::TempDir;

// With no QZ0.CFG to load, StartUp has to write one, which must match the stored fixture byte for
// byte.
TEST(StartUp, EmptyDirectoryGetsTheCreatedFileAndTheTables) {
  TempDir dir;
  pc::ScriptedMachine sm(pc::Display::VgaColour, pc::kTwoButtonMouse);
  Program p(sm.machine, dir.str());
  StartUp(p);
  EXPECT_EQ(dir.read("QZ0.CFG"), ReadBytes(std::string(ZZ_FIXTURES) + "/created_default.cfg"));
  const State& s = p.state;
  EXPECT_EQ(s.monitorType, 7);
  // Presence is kept as a number: -1 for a mouse, 0 for none, as the one-button start-up below
  // shows.
  EXPECT_EQ(s.mousePresent, -1);
  EXPECT_EQ(HelpLinesFor(s.mousePresent), kMouseHelpLines);
  EXPECT_EQ(s.configFileName, "QZ0.CFG");
  EXPECT_EQ(GalleryEntryAt(s, 0).name, "Your QZ0.CFG");
  EXPECT_EQ(GalleryEntryAt(s, 0).scheme, kDefaultScheme);
  EXPECT_EQ(GalleryEntryAt(s, kGallerySize - 1).name, "Dr. Kip's Mononucleosis");
  EXPECT_EQ(kPreviewLines[7], "Blitzwerk did this. ");
  EXPECT_FALSE(sm.machine.video.blink);
  for (const pc::Cell& cell : sm.machine.video.cells) {
    EXPECT_EQ(cell, (pc::Cell{' ', pc::kGreyOnBlack}));
  }
  // On this VGA display the palette registers must hold the defaults after start-up.
  for (std::size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(sm.machine.video.palette[i], kDefaultPalette[i]);
  }
}

TEST(StartUp, MousePresenceFromTheButtonCount) {
  struct Case {
    std::int16_t buttons;
    bool present;
  };
  // Only 0 and 1 of these counts mean no mouse. The negative count is taken as present, so a test
  // for two or more buttons would not do.
  for (Case c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{3, true}, Case{-1, true}}) {
    EXPECT_EQ(MousePresentFor(c.buttons), c.present) << c.buttons;
  }
  TempDir dir;
  // The driver is installed but has one button, so the state must say 0 and the help must be the
  // keyboard's.
  pc::ScriptedMachine sm(pc::Display::VgaColour, pc::MouseSetup{true, 1});
  Program p(sm.machine, dir.str());
  StartUp(p);
  EXPECT_EQ(p.state.mousePresent, 0);
  EXPECT_EQ(HelpLinesFor(p.state.mousePresent), kKeyboardHelpLines);
}

TEST(StartUp, DisplaysWithoutPaletteRegistersRunTheSameStartUp) {
  for (pc::Display d : {pc::Display::Cga, pc::Display::Monochrome, pc::Display::McgaColour}) {
    TempDir dir;
    pc::ScriptedMachine sm(d);
    // Zeroing the palette first makes any load visible, since the check below expects zeros still.
    sm.machine.video.palette.fill(0);
    Program p(sm.machine, dir.str());
    StartUp(p);
    // The stored monitor type is the display's own enum value.
    EXPECT_EQ(p.state.monitorType, static_cast<std::int16_t>(d));
    EXPECT_EQ(sm.machine.video.palette, (std::array<std::uint8_t, 16>{}))
        << "no palette registers to load";
    // The created file has the same length whatever the display.
    EXPECT_EQ(dir.read("QZ0.CFG").size(), 342u);
  }
}

}  // namespace
}  // namespace zz::core

namespace zz::core {
namespace {

// The ratios 50 and 75 must still stand when StartUp returns, so nothing in it may put back the
// defaults once the settings are applied.
TEST(StartUp, AppliesTheSettingsFromFileNamesAfterTheMouseReset) {
  testing::TempDir dir;
  dir.write("K1X20.KBS", "");
  dir.write("M050X075.MSS", "");
  pc::ScriptedMachine sm(pc::Display::VgaColour, pc::kTwoButtonMouse);
  Program p(sm.machine, dir.str());
  StartUp(p);
  EXPECT_EQ(sm.machine.keyboard.delayCode, 1);
  EXPECT_EQ(sm.machine.keyboard.rateCode, 10);
  EXPECT_EQ(sm.machine.mouse.horizontalRatio(), 50);
  EXPECT_EQ(sm.machine.mouse.verticalRatio(), 75);
}

}  // namespace
}  // namespace zz::core
