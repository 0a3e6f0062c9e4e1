/*
 * Checks that DetectMonitor identifies a display from the answers of a scripted machine, and which
 * palette functions each display code allows. Some tests build the machine from a display, while
 * the decision tree test feeds it raw answers. The result is read from the return value and from
 * the machine's identity, which also holds the memory segment and the retrace port. The probe's
 * question counter shows how much probing a detection costs.
 */
#include <gtest/gtest.h>

#include "pc/scripted_machine.h"
#include "screen/devices.h"

namespace zz::screen {
namespace {

using pc::Display;

struct Known {
  Display display;
  std::uint16_t segment;
  std::uint16_t retracePort;
};

// A display's enum value doubles as the code DetectMonitor returns, so one number serves as input
// and expectation. Of these displays only the CGA gets a retrace port.
TEST(DetectMonitor, EveryKnownDisplay) {
  const Known cases[] = {
      {Display::Monochrome, 0xB000, 0},
      {Display::Hercules, 0xB000, 0},
      {Display::Cga, 0xB800, 0x3DA},
      {Display::EgaMonochrome, 0xB000, 0},
      {Display::EgaColour, 0xB800, 0},
      {Display::VgaMonochrome, 0xB000, 0},
      {Display::VgaColour, 0xB800, 0},
      {Display::McgaMonochrome, 0xB800, 0},
      {Display::McgaColour, 0xB800, 0},
      {Display::EgaOnCgaMonitor, 0xB800, 0},
      {Display::VgaMonochromeOnColourController, 0xB800, 0},
  };
  for (const Known& c : cases) {
    const int code = static_cast<int>(c.display);
    pc::ScriptedMachine sm(c.display);
    EXPECT_EQ(DetectMonitor(sm.machine), code) << "display " << code;
    EXPECT_EQ(sm.machine.identity.monitorType, code) << "display " << code;
    EXPECT_EQ(sm.machine.identity.memorySegment, c.segment) << "display " << code;
    EXPECT_EQ(sm.machine.identity.retracePort, c.retracePort) << "display " << code;
    EXPECT_EQ(HasPaletteRegisters(static_cast<std::int16_t>(code)), code >= 4 && code <= 7)
        << "display " << code;
  }
}

// The two questions about a display differ on 8 to 11 (MCGA, the EGA on a 200-line monitor,
// the VGA reporting monochrome on the colour controller): P opens the palette selector
// there, which has no registers to edit and returns at once. 0 is no detection yet.
TEST(DisplayCodes, PaletteRegistersAndThePaletteSelectorsOffer) {
  struct Case {
    std::int16_t code;
    bool registers, offered;
  };
  const Case cases[] = {
      {0, false, false}, {1, false, false}, {2, false, false}, {3, false, false},  // below EGA
      {4, true, true},   {5, true, true},   {6, true, true},   {7, true, true},    // EGA, VGA
      {8, false, true},  {9, false, true},  {10, false, true}, {11, false, true},
      {12, false, true},  // no display has 12: the offer is "above 3", not "4 to 11"
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HasPaletteRegisters(c.code), c.registers) << "display " << c.code;
    EXPECT_EQ(OffersPaletteSelector(c.code), c.offered) << "display " << c.code;
  }
}

// The count taken after the first call must still hold after the second, which has to answer from
// what the machine already stores. Requiring a count above 0 keeps the test from passing if
// detection never probed.
TEST(DetectMonitor, SecondCallProbesNothing) {
  for (int code = 1; code <= 11; ++code) {
    pc::ScriptedMachine sm(static_cast<Display>(code));
    const std::int16_t first = DetectMonitor(sm.machine);
    const long asked = sm.machine.probe.questions();
    EXPECT_GT(asked, 0) << "display " << code;
    EXPECT_EQ(DetectMonitor(sm.machine), first) << "display " << code;
    EXPECT_EQ(sm.machine.probe.questions(), asked) << "display " << code;
  }
}

// The Hercules test reads the status port once and then up to 32768 more times, stopping
// at the first change of bit 7.
TEST(DetectMonitor, HerculesTestReadsStatusPortAtMost32769Times) {
  pc::ScriptedMachine hercules(Display::Hercules);
  DetectMonitor(hercules.machine);
  EXPECT_EQ(hercules.machine.probe.questions(), 1 + 2);  // CRT byte, two status reads

  // Bit 7 does not change here, so the loop runs out: one first read plus 32768 repeats. Detection
  // then goes on to the later questions, 32772 in all.
  pc::ScriptedMachine mono(Display::Monochrome);
  DetectMonitor(mono.machine);
  // CRT byte, 32769 status reads, display combination, EGA information.
  EXPECT_EQ(mono.machine.probe.questions(), 1 + 32769 + 1 + 1);

  pc::ScriptedMachine colour(Display::EgaColour);
  DetectMonitor(colour.machine);
  EXPECT_EQ(colour.machine.probe.questions(), 3) << "no status reads on a colour controller";
}

// The defaults describe a machine without an EGA. statusBit7Toggles stays at its own default, so a
// Hercules case must set it afterwards.
pc::DisplayAnswers Answers(std::uint8_t crt, std::uint8_t dccAl, std::uint8_t dccDisplay,
                           bool ega = false, std::uint8_t bh = 0, std::uint8_t cl = 0) {
  pc::DisplayAnswers a;
  a.crtPortByte = crt;
  a.dccAl = dccAl;
  a.dccActiveDisplay = dccDisplay;
  a.egaAnswers = ega;
  a.egaBh = bh;
  a.egaCl = cl;
  return a;
}

// Overlapping answers fix the order of the tests: Hercules, then VGA codes 07h and 08h, then the
// EGA answer, then other display combination codes, and last the bare controller type. EGA
// switches 6 with mode byte 1 do not count as an EGA, so those rows end as 3, 1 or 8 depending on
// the remaining answers.
TEST(DetectMonitor, DecisionTreeCorners) {
  // kKnown in dccAl marks the display combination as answered. With 0 there the code beside it is
  // ignored, as the row with 0Bh and result 3 shows.
  constexpr std::uint8_t kMono = 0xB4, kColour = 0xD4, kKnown = 0x1A;
  struct Case {
    const char* what;
    pc::DisplayAnswers answers;
    std::int16_t expected;
    std::uint16_t retracePort;
  };
  pc::DisplayAnswers herculesWithVga = Answers(kMono, kKnown, 0x08);
  herculesWithVga.statusBit7Toggles = true;
  const Case cases[] = {
      {"VGA colour code on mono controller", Answers(kMono, kKnown, 0x08), 6, 0},
      {"VGA mono code on colour controller", Answers(kColour, kKnown, 0x07), 11, 0},
      {"VGA wins over an EGA answer", Answers(kColour, kKnown, 0x08, true, 1, 9), 7, 0},
      {"Hercules before everything", herculesWithVga, 2, 0},
      {"DCC known, other code 0Bh", Answers(kColour, kKnown, 0x0B), 8, 0},
      {"DCC known, other code 0Ch", Answers(kColour, kKnown, 0x0C), 9, 0},
      {"DCC known, other code 04h", Answers(kColour, kKnown, 0x04), 9, 0},
      {"DCC known, other code 02h", Answers(kColour, kKnown, 0x02), 9, 0},
      {"DCC known, other code, mono", Answers(kMono, kKnown, 0x01), 1, 0},
      {"no DCC, no EGA, colour", Answers(kColour, 0, 0x0B), 3, 0x3DA},
      {"EGA switches 6 colour", Answers(kColour, 0, 0, true, 0, 6), 10, 0},
      {"EGA switches 7 colour", Answers(kColour, 0, 0, true, 0, 7), 10, 0},
      {"EGA switches F6h colour", Answers(kColour, 0, 0, true, 0, 0xF6), 10, 0},
      {"EGA switches 6 mono mode, colour", Answers(kColour, 0, 0, true, 1, 6), 3, 0x3DA},
      {"EGA switches 6 mono mode, mono", Answers(kMono, 0, 0, true, 1, 6), 1, 0},
      {"EGA switches 6 mono mode, MCGA", Answers(kColour, kKnown, 0x0B, true, 1, 6), 8, 0},
      {"EGA switches 2 colour", Answers(kColour, 0, 0, true, 0, 2), 5, 0},
      {"EGA switches 4 colour", Answers(kColour, 0, 0, true, 0, 4), 5, 0},
      {"EGA switches 9 colour", Answers(kColour, 0, 0, true, 0, 9), 5, 0},
      {"EGA switches 9 mono mode", Answers(kColour, 0, 0, true, 1, 9), 4, 0},
      {"EGA switches 0 mono", Answers(kMono, 0, 0, true, 1, 0), 4, 0},
  };
  for (const Case& c : cases) {
    pc::ScriptedMachine sm(c.answers, pc::kNoMouse);
    EXPECT_EQ(DetectMonitor(sm.machine), c.expected) << c.what;
    EXPECT_EQ(sm.machine.identity.retracePort, c.retracePort) << c.what;
    // The segment follows the CRT port byte, not the detected code: EGA switches 9 in mono mode on
    // the colour controller give code 4 with segment B800h, while the EgaMonochrome machine has
    // B000h.
    EXPECT_EQ(sm.machine.identity.memorySegment, c.answers.crtPortByte == kMono ? 0xB000 : 0xB800)
        << c.what;
  }
}

}  // namespace
}  // namespace zz::screen
