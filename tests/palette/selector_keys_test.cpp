// What the palette selector's keys do to the caller's table, the registers and the arrow;
// unbound keys; displays without palette registers; values out of range from the caller.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "selector_session.h"

namespace zz::palette::testing {
namespace {

const core::PaletteTable kDefaults = core::kDefaultPalette;
// Every entry differs from its default, so restoring the value at entry and loading the default
// give different results. Entry 1, for instance, holds 11 here and 1 by default.
const core::PaletteTable kOwnPalette = {10, 11, 12, 13, 14, 15, 16, 17,
                                        18, 19, 20, 21, 22, 23, 24, 25};

// Works on its own copy, so the constant tables passed in stay as they are. The indexes must be
// valid entries, 0 to 15.
core::PaletteTable With(core::PaletteTable t, std::initializer_list<std::pair<int, int>> set) {
  for (const auto& [i, v] : set) t[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(v);
  return t;
}

// Also extends a copy, which lets several cases continue from the same opening keys.
std::vector<pc::KeyStroke> Then(std::vector<pc::KeyStroke> keys,
                                std::initializer_list<pc::KeyStroke> more) {
  keys.insert(keys.end(), more);
  return keys;
}

// The key lists leave out the closing Esc. The arrow field is the entry that must be selected at
// the end, counted from 0.
struct KeyCase {
  const char* name;
  core::PaletteTable start;
  std::vector<pc::KeyStroke> keys;
  core::PaletteTable expected;  // the caller's table after Esc
  int arrow;
};

TEST(PaletteSelectorKeys, KeysEditTheCallersTableAndTheRegisters) {
  const std::vector<pc::KeyStroke> six(6, kDown);
  // Six Downs reach entry 6, and two Rights take it from its default 20 to 22.
  const std::vector<pc::KeyStroke> sixRightTwice = Then(six, {kRight, kRight});
  // Expected tables follow from stepping by one within 0 to 63. Cases starting from the defaults
  // cannot tell R from D, because both lead back to the same value; those starting from the
  // caller's own palette can: entry 1 goes back to 11 with R and to 1 with D. Ctrl+R and Ctrl+D
  // also move the selection to entry 0. The Right after Ctrl+D must therefore turn 0 into 1, not
  // step on from the value of entry 15.
  const KeyCase cases[] = {
      {"entry 6 Right twice", kDefaults, sixRightTwice, With(kDefaults, {{6, 22}}), 6},
      {"then R", kDefaults, Then(sixRightTwice, {Key('R')}), kDefaults, 6},
      {"then r", kDefaults, Then(sixRightTwice, {Key('r')}), kDefaults, 6},
      {"then D", kDefaults, Then(sixRightTwice, {Key('D')}), kDefaults, 6},
      {"then d", kDefaults, Then(sixRightTwice, {Key('d')}), kDefaults, 6},
      {"Right on 63 wraps to 0", kDefaults, {kEnd, kRight}, With(kDefaults, {{15, 0}}), 15},
      {"Left on 0 wraps to 63", kDefaults, {kLeft}, With(kDefaults, {{0, 63}}), 0},
      {"Up on entry 0 selects 15", kDefaults, {kUp, kLeft}, With(kDefaults, {{15, 62}}), 15},
      {"Down on entry 15 selects 0",
       kDefaults,
       {kEnd, kDown, kRight},
       With(kDefaults, {{0, 1}}),
       0},
      {"Home", kDefaults, {kDown, kDown, kHome, kRight}, With(kDefaults, {{0, 1}}), 0},
      {"PgUp", kDefaults, {kDown, kDown, kPgUp, kRight}, With(kDefaults, {{0, 1}}), 0},
      {"PgDn", kDefaults, {kPgDn, kLeft}, With(kDefaults, {{15, 62}}), 15},
      // The value changed is the one of the entry just selected, not the one left.
      {"Select takes the new entry's value",
       kDefaults,
       {kRight, kDown, kRight},
       With(kDefaults, {{0, 1}, {1, 2}}),
       1},
      {"R restores the value at entry",
       kOwnPalette,
       {kDown, kLeft, kLeft, Key('R')},
       kOwnPalette,
       1},
      {"D restores the default",
       kOwnPalette,
       {kDown, kLeft, Key('d')},
       With(kOwnPalette, {{1, 1}}),
       1},
      {"Ctrl+R restores every entry",
       kOwnPalette,
       {kRight, kDown, kDown, kLeft, Key('D'), kEnd, kRight, kCtrlR},
       kOwnPalette,
       0},
      {"Ctrl+D loads the defaults", kOwnPalette, {kDown, kRight, kEnd, kCtrlD}, kDefaults, 0},
      {"after Ctrl+D the current value is entry 0's",
       kOwnPalette,
       {kEnd, kCtrlD, kRight},
       With(kDefaults, {{0, 1}}),
       0},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    Session s(pc::Display::VgaColour, c.start);
    s.Press(c.keys);
    s.Run();
    EXPECT_EQ(s.p.state.currentPalette, c.expected);
    ExpectArrowAt(s.Last().cells, c.arrow);
    // All these keys are bound, so none may sound the tones of an unbound key.
    EXPECT_TRUE(s.sm.tones().empty());
  }
}

TEST(PaletteSelectorKeys, Entry6ShowsItsValueAtRow11) {
  Session s(pc::Display::VgaColour);
  // AfterKey counts keys from 1. The Downs are keys 1 to 6, so key 8 is the second Right (22), 9
  // is R (20), 10 is Right (21) and 11 is D (20).
  s.Press({kDown, kDown, kDown, kDown, kDown, kDown, kRight, kRight, Key('R'), kRight, Key('D')});
  s.Run();
  // An entry's line is row 5 plus its number, and its value is right-aligned in columns 37 to 39.
  EXPECT_EQ(TextAt(s.AfterKey(8).cells, 11, 37, 3), " 22");
  EXPECT_EQ(s.AfterKey(8).registers[6], 22);
  EXPECT_EQ(TextAt(s.AfterKey(9).cells, 11, 37, 3), " 20");
  EXPECT_EQ(TextAt(s.AfterKey(10).cells, 11, 37, 3), " 21");
  EXPECT_EQ(TextAt(s.AfterKey(11).cells, 11, 37, 3), " 20");
  EXPECT_EQ(s.AfterKey(11).registers[6], 20);
}

TEST(PaletteSelectorKeys, UnboundKeysSoundThreeTonesAndChangeNothing) {
  const pc::KeyStroke unbound[] = {
      kInsert,  // scan code 82 is R's character code, yet not R
      pc::ExtendedKey(pc::scan::kF1),
      pc::ExtendedKey(pc::scan::kCtrlHome),
      pc::OrdinaryKey(pc::key::kEnter),
      Key('x'),
      Key(' '),
      Key('P'),
  };
  for (const pc::KeyStroke& key : unbound) {
    SCOPED_TRACE("key ch " + std::to_string(key.ch) + " scan " + std::to_string(key.scan));
    Session s(pc::Display::VgaColour, kOwnPalette);
    // Down and Right first move the arrow and change entry 1 from 11 to 12. An unbound key that
    // reset anything would then show.
    s.Press({kDown, kRight, key});
    s.Run();
    const Snapshot& before = s.AfterKey(2);
    const Snapshot& after = s.AfterKey(3);
    // Comparing inside EXPECT_TRUE prints the short message on failure instead of both cell
    // arrays.
    EXPECT_TRUE(after.cells == before.cells) << "the screen changed";
    EXPECT_EQ(after.registers, before.registers);
    EXPECT_EQ(after.table, before.table);
    const auto& tones = s.sm.tones();
    // The loop below indexes three tones, so a different number has to end the test here.
    ASSERT_EQ(tones.size(), 3u);
    const double hz[3] = {1000, 1600, 1000};
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_NEAR(tones[k].hz, hz[k], hz[k] * 0.01) << "tone " << k;
      // Each tone lasts one timer tick.
      EXPECT_EQ(tones[k].endTick - tones[k].startTick, 1u) << "tone " << k;
    }
  }
}

TEST(PaletteSelectorKeys, DisplaysWithoutPaletteRegistersReturnAtOnce) {
  for (pc::Display d :
       {pc::Display::Monochrome, pc::Display::Hercules, pc::Display::Cga,
        pc::Display::McgaMonochrome, pc::Display::McgaColour, pc::Display::EgaOnCgaMonitor,
        pc::Display::VgaMonochromeOnColourController}) {
    SCOPED_TRACE("display " + std::to_string(static_cast<int>(d)));
    pc::ScriptedMachine sm(d);
    core::Program p(sm.machine, ::testing::TempDir());
    p.state.monitorType = screen::DetectMonitor(sm.machine);
    // 64 and 200 lie outside 0 to 63. Entry 0 would be wrapped at once on a display with palette
    // registers, so an unchanged table shows that the selector did not even get that far.
    const core::PaletteTable start = With(kOwnPalette, {{0, 64}, {3, 200}});
    p.state.currentPalette = start;
    sm.machine.video.cells.fill(kCallerCell);
    // A copy, taken after the fill, to compare with once the selector has returned.
    const pc::Video videoBefore = sm.machine.video;
    // Nothing should read these keys, and all three must remain queued. The leading Esc would let
    // a selector that did read them end.
    sm.key(pc::key::kEsc).extended(pc::scan::kRight).key(pc::key::kEsc);
    PaletteSelector(p, p.state.currentPalette, core::kDefaultPalette);
    EXPECT_EQ(sm.idleCalls(), 0) << "the keyboard was polled";
    EXPECT_EQ(sm.stepsLeft(), 3u);
    EXPECT_TRUE(sm.machine.video.cells == videoBefore.cells) << "the screen was written";
    EXPECT_EQ(sm.machine.video.palette, videoBefore.palette);
    EXPECT_EQ(sm.machine.video.blink, videoBefore.blink);
    EXPECT_EQ(p.state.currentPalette, start);
    EXPECT_TRUE(sm.tones().empty());
  }
}

// The caller's table may hold anything a configuration file held. An EGA refuses a value
// whose low byte is above 63 (the entry becomes -1, the register keeps what it had); a VGA
// takes its low six bits. Entry 0 is wrapped into range at once; the others when changed.
TEST(PaletteSelectorKeys, OutOfRangeValuesFromTheCaller) {
  struct Case {
    pc::Display display;
    int entry3;     // entry 3 after entry (64 from the caller)
    int register3;  // register 3 after entry (42 before)
    int entry0;     // entry 0 after entry (64 from the caller)
    // Ctrl+R puts the caller's 64 back. An EGA refuses it and the entry becomes -1; a VGA keeps 64
    // in the table.
    int reset;      // entries 0 and 3 after Ctrl+R
  } const cases[] = {
      {pc::Display::EgaColour, -1, 42, 63, -1},
      {pc::Display::EgaMonochrome, -1, 42, 63, -1},
      {pc::Display::VgaColour, 64, 0, 0, 64},
      {pc::Display::VgaMonochrome, 64, 0, 0, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("display " + std::to_string(static_cast<int>(c.display)));
    // 300 has the low byte 44, which an EGA accepts.
    Session s(c.display, With(kDefaults, {{0, 64}, {3, 64}, {5, 300}}));
    // Set before the selector runs, so a refused value leaves a recognisable 42 behind. A VGA
    // overwrites it with 0, the low six bits of 64.
    s.sm.machine.video.palette[3] = 42;
    // Keys 1 to 3 select entry 3, key 4 changes it, key 5 restores everything and key 6 changes
    // entry 0.
    s.Press({kDown, kDown, kDown, kRight, kCtrlR, kRight});
    s.Run();

    const Snapshot& entry = s.AfterEntry();
    EXPECT_EQ(entry.table[3], c.entry3);
    EXPECT_EQ(TextAt(entry.cells, 8, 37, 3), ThreeWide(c.entry3));
    EXPECT_EQ(entry.registers[3], c.register3);
    EXPECT_EQ(entry.table[0], c.entry0);
    EXPECT_EQ(entry.registers[0], c.entry0);
    // The table keeps 300 although the register gets 44. A VGA arrives at the same 44, since 300
    // is 4 * 64 + 44.
    EXPECT_EQ(entry.table[5], 300);
    EXPECT_EQ(TextAt(entry.cells, 10, 37, 3), "300");
    EXPECT_EQ(entry.registers[5], 44);

    const Snapshot& selected = s.AfterKey(3);
    EXPECT_EQ(selected.table, entry.table) << "selecting changes no value";
    EXPECT_EQ(selected.registers, entry.registers);

    const Snapshot& changed = s.AfterKey(4);
    // Both displays reach 0 by different ways: -1 + 1 is 0 on an EGA, and 64 + 1 is past 63 on a
    // VGA.
    EXPECT_EQ(changed.table[3], 0) << "Right wraps an out-of-range value to 0";
    EXPECT_EQ(changed.registers[3], 0);

    const Snapshot& reset = s.AfterKey(5);
    EXPECT_EQ(reset.table[0], c.reset);
    EXPECT_EQ(reset.table[3], c.reset);
    EXPECT_EQ(TextAt(reset.cells, 5, 37, 3), ThreeWide(c.reset));
    // The EGA register still holds the 0 that key 4 wrote.
    EXPECT_EQ(reset.registers[3], 0) << "an EGA refuses again; a VGA takes 64's low bits";
    ExpectArrowAt(reset.cells, 0);

    // Ctrl+R does not wrap entry 0 as entering does, so this last Right starts from -1 or 64.
    EXPECT_EQ(s.p.state.currentPalette[0], 0) << "Right on entry 0 after Ctrl+R wraps to 0";
    EXPECT_EQ(s.sm.machine.video.palette[0], 0);
  }
}

}  // namespace
}  // namespace zz::palette::testing
