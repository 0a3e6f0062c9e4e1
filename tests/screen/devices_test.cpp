/*
 * Exercises the palette, blinking, key rate, keyboard buffer, tick wait and tone calls on scripted
 * machines and reads the outcome from the machine's state. Palette and blink calls identify the
 * display first, since what they may change depends on it, and both count real changes in
 * video.paletteGeneration. Several 16-bit arguments count only by their low byte, so the tables
 * include values such as 256 and 259. Time passes in simulated ticks.
 */
#include "screen/devices.h"

#include <gtest/gtest.h>

#include <vector>

#include "pc/scripted_machine.h"

namespace zz::screen {
namespace {

using pc::Display;

// Differs from -1, which SetPaletteRegister itself writes back to report a bad argument.
constexpr int kUnchanged = -2;

TEST(SetPaletteRegister, WriteBacksAndRegistersByDisplay) {
  struct Case {
    int display;
    std::int16_t reg, value;
    std::int16_t regAfter, valueAfter;
    int registerIndex;  // which register should hold `stored`, kUnchanged for none
    std::uint8_t stored;
  };
  std::vector<Case> cases;
  for (int d = 1; d <= 3; ++d) {
    cases.push_back({d, 3, 20, 3, 20, kUnchanged, 0});
    cases.push_back({d, 3, 64, 3, 64, kUnchanged, 0});
    cases.push_back({d, 16, 5, 16, 5, kUnchanged, 0});
  }
  // EGA displays take values 0 to 63 and report a larger one by setting value to -1. The register
  // is judged first: with 16 and 64 only reg becomes -1 and value stays 64.
  for (int d = 4; d <= 5; ++d) {
    cases.push_back({d, 3, 20, 3, 20, 3, 20});
    cases.push_back({d, 3, 63, 3, 63, 3, 63});
    cases.push_back({d, 3, 64, 3, -1, kUnchanged, 0});
    cases.push_back({d, 3, -1, 3, -1, kUnchanged, 0});
    cases.push_back({d, 16, 5, -1, 5, kUnchanged, 0});
    cases.push_back({d, 16, 64, -1, 64, kUnchanged, 0});
    cases.push_back({d, 259, 276, 259, 276, 3, 20});  // low bytes 3 and 20
  }
  // VGA displays mask the value to six bits instead of rejecting it, so 64 stores 0 and 127 stores
  // 63, while the caller's value stays as passed.
  for (int d = 6; d <= 7; ++d) {
    cases.push_back({d, 3, 20, 3, 20, 3, 20});
    cases.push_back({d, 3, 64, 3, 64, 3, 0});
    cases.push_back({d, 14, 127, 14, 127, 14, 63});
    cases.push_back({d, 16, 5, -1, 5, kUnchanged, 0});
    cases.push_back({d, -1, 5, -1, 5, kUnchanged, 0});
    cases.push_back({d, 259, 276, 259, 276, 3, 20});
  }
  // Nothing is stored and value is left alone, yet register 16 is still reported as -1, unlike on
  // displays 1 to 3.
  for (int d = 8; d <= 11; ++d) {
    cases.push_back({d, 3, 20, 3, 20, kUnchanged, 0});
    cases.push_back({d, 3, 64, 3, 64, kUnchanged, 0});
    cases.push_back({d, 16, 5, -1, 5, kUnchanged, 0});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "display " << c.display << " SetPaletteRegister(" << c.reg
                                      << ", " << c.value << ")");
    pc::ScriptedMachine sm(static_cast<Display>(c.display));
    std::int16_t reg = c.reg, value = c.value;
    SetPaletteRegister(sm.machine, reg, value);
    EXPECT_EQ(reg, c.regAfter);
    EXPECT_EQ(value, c.valueAfter);
    auto expected = pc::kStandardPalette;
    if (c.registerIndex != kUnchanged)
      expected[static_cast<std::size_t>(c.registerIndex)] = c.stored;
    EXPECT_EQ(sm.machine.video.palette, expected);
    // A case that stored the value already present would expect no new generation, hence the
    // comparison of whole palettes.
    EXPECT_EQ(sm.machine.video.paletteGeneration, expected == pc::kStandardPalette ? 0u : 1u);
  }
}

TEST(SetPaletteRegister, SameValueAgainIsNoChange) {
  pc::ScriptedMachine sm(Display::VgaColour);
  std::int16_t reg = 6, value = 20;  // register 6 already holds 20 (brown)
  SetPaletteRegister(sm.machine, reg, value);
  EXPECT_EQ(sm.machine.video.paletteGeneration, 0u);
  value = 6;
  SetPaletteRegister(sm.machine, reg, value);
  EXPECT_EQ(sm.machine.video.palette[6], 6);
  EXPECT_EQ(sm.machine.video.paletteGeneration, 1u);
  EXPECT_EQ(sm.machine.identity.monitorType, kVgaColour) << "identified on first use";
}

TEST(SetBlink, SwitchesByDisplayAndMode) {
  struct Case {
    int display;
    std::uint8_t mode;
    std::int16_t flag;
    bool blinkAfter;  // starting from blinking on
  };
  std::vector<Case> cases;
  for (int d = 1; d <= 11; ++d) {
    // Displays 8, 9 and 11 ignore the call. On the others blinking switches in modes 2, 3 and 7
    // but not in 4, 6 and 19.
    const bool switches = d != 8 && d != 9 && d != 11;
    cases.push_back({d, 3, 0, !switches});
    cases.push_back({d, 7, 0, !switches});
    cases.push_back({d, 2, 256, !switches});  // only the low byte counts
    cases.push_back({d, 3, 1, true});
    cases.push_back({d, 4, 0, true});
    cases.push_back({d, 6, 0, true});
    cases.push_back({d, 19, 0, true});
  }
  for (const Case& c : cases) {
    pc::ScriptedMachine sm(static_cast<Display>(c.display));
    sm.machine.video.mode = c.mode;
    SetBlink(sm.machine, c.flag);
    EXPECT_EQ(sm.machine.video.blink, c.blinkAfter)
        << "display " << c.display << " mode " << int{c.mode} << " flag " << c.flag;
    EXPECT_EQ(sm.machine.video.paletteGeneration, c.blinkAfter ? 0u : 1u)
        << "display " << c.display << " mode " << int{c.mode} << " flag " << c.flag;
    EXPECT_EQ(sm.machine.identity.monitorType, c.display);
  }
}

TEST(SetBlink, SwitchesBackOn) {
  pc::ScriptedMachine sm(Display::Cga);
  SetBlink(sm.machine, 0);
  // The low byte of -1 is 255, which means on. Both calls change the state, so the generation
  // rises twice.
  SetBlink(sm.machine, -1);
  EXPECT_TRUE(sm.machine.video.blink);
  EXPECT_EQ(sm.machine.video.paletteGeneration, 2u);
}

// Delays 0 to 3 become the code directly; rates 2 to 30 become 30 minus the rate, so 10 gives 20.
// If either is out of range, neither code is set.
TEST(SetKeyRate, SetsTypematicCodesOrIgnores) {
  struct Case {
    std::int16_t delay, rate;
    std::int16_t delayCode, rateCode;  // -1: never set
  };
  const Case cases[] = {
      {0, 30, 0, 0},    {3, 2, 3, 28},     {1, 10, 1, 20}, {2, 29, 2, 1},
      {4, 10, -1, -1},  {0, 31, -1, -1},   {0, 1, -1, -1}, {-1, 10, -1, -1},
      {0, -30, -1, -1}, {257, 266, 1, 20},  // low bytes 1 and 10
  };
  for (const Case& c : cases) {
    pc::ScriptedMachine sm;
    SetKeyRate(sm.machine, c.delay, c.rate);
    EXPECT_EQ(sm.machine.keyboard.delayCode, c.delayCode) << c.delay << ", " << c.rate;
    EXPECT_EQ(sm.machine.keyboard.rateCode, c.rateCode) << c.delay << ", " << c.rate;
  }
}

TEST(ClearKeyboardBuffer, DiscardsTypedAheadKeys) {
  pc::ScriptedMachine sm;
  sm.machine.keyboard.push(pc::OrdinaryKey('a'));
  sm.machine.keyboard.push(pc::ExtendedKey(pc::scan::kUp));
  ClearKeyboardBuffer(sm.machine);
  EXPECT_TRUE(sm.machine.keyboard.empty());
}

TEST(WaitTicks, WaitsForTickBoundaries) {
  struct Case {
    std::int16_t n;
    std::uint32_t ticks;
  };
  const Case cases[] = {{0, 0}, {-5, 0}, {-32768, 0}, {1, 1}, {3, 3}, {18, 18}};
  for (const Case& c : cases) {
    pc::ScriptedMachine sm;
    WaitTicks(sm.machine, c.n);
    EXPECT_EQ(sm.ticks(), c.ticks) << "WaitTicks(" << c.n << ")";
  }
}

// A host whose tick wait may return before the counter has moved on: WaitTicks must wait
// for the counter itself, not count the waits.
class SlowTickHost final : public pc::Host {
 public:
  void idle(pc::Machine&) override {}
  std::uint32_t tickCount(pc::Machine&) override { return ticks; }
  void awaitNextTick(pc::Machine&) override {
    ++waits;
    if (waits % 3 == 0) ++ticks;
  }
  std::uint32_t ticks = 0x1FF;  // the low byte wraps to 0 at the first tick
  int waits = 0;
};

TEST(WaitTicks, WaitsUntilTheCounterChanges) {
  SlowTickHost host;
  pc::Machine m(host, pc::AnswersFor(Display::VgaColour));
  // At three waits per tick, two ticks take six, and the counter goes 1FFh, 200h, 201h. Testing
  // for a greater low byte would miss the step from FFh to 00h.
  WaitTicks(m, 2);
  EXPECT_EQ(host.ticks, 0x201u);
  EXPECT_EQ(host.waits, 6);
}

// The divisor is 1190000 / frequency in whole numbers: 1000 Hz gives 1190 and 440 Hz gives 2704.
// Tone returns only when its ticks have passed, so the second one starts at tick 1, where the
// first ended. The speaker is then off but keeps its last divisor.
TEST(Tone, SoundsTheDivisorForTheTicks) {
  pc::ScriptedMachine sm;
  Tone(sm.machine, 1000, 1);
  ASSERT_EQ(sm.tones().size(), 1u);
  EXPECT_NEAR(sm.tones()[0].hz, pc::kTimerClockHz / 1190, 1e-9);
  EXPECT_EQ(sm.tones()[0].startTick, 0u);
  EXPECT_EQ(sm.tones()[0].endTick, 1u);
  EXPECT_FALSE(sm.machine.speaker.on);
  EXPECT_EQ(sm.machine.speaker.divisor, 1190);

  Tone(sm.machine, 440, 18);  // about a second
  ASSERT_EQ(sm.tones().size(), 2u);
  // The divisor is a whole number, as the program computes it.
  // NOLINTNEXTLINE(bugprone-integer-division)
  EXPECT_NEAR(sm.tones()[1].hz, pc::kTimerClockHz / (1190000 / 440), 1e-9);
  EXPECT_EQ(sm.tones()[1].startTick, 1u);
  EXPECT_EQ(sm.tones()[1].endTick, 19u);
}

TEST(Tone, FrequencyIsUnsignedAndBelow37IsSilent) {
  struct Case {
    std::int16_t frequency;
    bool sounds;
    std::uint16_t divisor;
  };
  // Read as unsigned, -1 is 65535 and gives 1190000 / 65535 = 18. At 36 the divisor would be
  // 33055, beyond a signed 16-bit number; that call, like the one with 0, returns without waiting
  // or setting a divisor.
  const Case cases[] = {{36, false, 0},
                        {0, false, 0},
                        {37, true, 32162},
                        {-1, true, 18},
                        {-32768, true, 36}};  // 65535 Hz and 32768 Hz
  for (const Case& c : cases) {
    pc::ScriptedMachine sm;
    Tone(sm.machine, c.frequency, 5);
    EXPECT_EQ(sm.tones().size(), c.sounds ? 1u : 0u) << "Tone(" << c.frequency << ", 5)";
    EXPECT_EQ(sm.ticks(), c.sounds ? 5u : 0u) << "Tone(" << c.frequency << ", 5)";
    EXPECT_EQ(sm.machine.speaker.divisor, c.divisor) << "Tone(" << c.frequency << ", 5)";
    EXPECT_FALSE(sm.machine.speaker.on);
  }
}

}  // namespace
}  // namespace zz::screen
