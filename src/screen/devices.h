#pragma once
// The hardware beyond the text cells: display identification, the attribute palette
// registers, the blink switch, the keyboard buffer and repeat rate, timer waits and the
// speaker. Integers are 16-bit signed; refusals are silent except for the -1 write-backs
// of SetPaletteRegister.
#include <cstdint>

#include "pc/machine.h"

namespace zz::screen {

// MonitorType codes.
enum MonitorCode : std::int16_t {
  kMonochrome = 1,
  kHercules = 2,
  kCga = 3,
  kEgaMonochrome = 4,
  kEgaColour = 5,
  kVgaMonochrome = 6,
  kVgaColour = 7,
  kMcgaMonochrome = 8,
  kMcgaColour = 9,
  kEgaOnCgaMonitor = 10,
  kVgaMonochromeOnColour = 11,
};

// Identifies the display once and keeps the answer in the machine; later calls return it.
std::int16_t DetectMonitor(pc::Machine& m);
// Displays 4 to 7 (EGA and VGA) have palette registers: the palette selector edits them
// there and returns at once on any other display.
bool HasPaletteRegisters(std::int16_t monitorType);
// Displays above 3 (from the EGA up, 4 to 11) are offered the palette selector: the
// colour selector shows "Press P for palette settings" and opens it on P; below 4, P
// beeps. This is wider than HasPaletteRegisters on purpose: on 8 to 11 P clears the left
// part, the palette selector returns at once and the screen comes back. Neither may be
// made into the other.
bool OffersPaletteSelector(std::int16_t monitorType);
void SetPaletteRegister(pc::Machine& m, std::int16_t& reg, std::int16_t& value);
void SetBlink(pc::Machine& m, std::int16_t flag);
void ClearKeyboardBuffer(pc::Machine& m);
void SetKeyRate(pc::Machine& m, std::int16_t delay, std::int16_t rate);
void WaitTicks(pc::Machine& m, std::int16_t n);
void Tone(pc::Machine& m, std::int16_t frequency, std::int16_t ticks);

}  // namespace zz::screen
