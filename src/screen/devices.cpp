/*
 * Carries out display, keyboard and sound requests on the machine. Monitor identification probes
 * once and keeps its answer in the machine, and the palette and blink calls consult it to decide
 * whether a request applies. Those that do not apply leave the display as it is, while real
 * changes raise the palette generation. Tones last as long as the tick wait, which runs on the
 * host's clock.
 */
#include "screen/devices.h"

namespace zz::screen {

namespace {

constexpr std::uint8_t kMonochromeController = 0xB4;
constexpr std::uint8_t kDccKnown = 0x1A;
constexpr std::uint8_t kVgaAnalogMonochrome = 0x07;
constexpr std::uint8_t kVgaAnalogColour = 0x08;
constexpr std::uint8_t kMcgaAnalogMonochrome = 0x0B;
// Switch settings (CL AND 6) of an EGA driving a 200-line colour monitor.
constexpr std::uint8_t kEgaOnCgaSwitches = 6;

constexpr std::uint16_t kMonochromeSegment = 0xB000;
constexpr std::uint16_t kColourSegment = 0xB800;
constexpr std::uint16_t kCgaStatusPort = 0x3DA;

// The Hercules card's vertical-sync bit toggles; a plain monochrome adapter's stays put.
// One first reading and up to 32768 more, stopping at the first change.
bool StatusBit7Toggles(pc::DisplayProbe& probe) {
  const int first = probe.readMonochromeStatus() & 0x80;
  for (int read = 0; read < 32768; ++read) {
    if ((probe.readMonochromeStatus() & 0x80) != first) return true;
  }
  return false;
}

// The decision tree over the BIOS and port answers; it also fixes the retrace port.
std::int16_t Identify(pc::DisplayProbe& probe, bool monochromeController,
                      std::uint16_t& retracePort) {
  // Tested first, and the status port is polled only with a monochrome controller.
  if (monochromeController && StatusBit7Toggles(probe)) return kHercules;

  const pc::VideoBiosDcc dcc = probe.displayCombination();
  if (dcc.al == kDccKnown) {
    if (dcc.activeDisplay == kVgaAnalogMonochrome) {
      return monochromeController ? kVgaMonochrome : kVgaMonochromeOnColour;
    }
    if (dcc.activeDisplay == kVgaAnalogColour) {
      return monochromeController ? kVgaMonochrome : kVgaColour;
    }
  }

  const pc::VideoBiosEgaInfo ega = probe.egaInformation();
  if (ega.answered) {
    const bool colourMode = ega.bh == 0;
    // A cl of 9 gives 9 & 6 = 0, so bh alone picks colour or monochrome; switches 6 with a
    // monochrome mode fall through to the tests below.
    if ((ega.cl & 6) != kEgaOnCgaSwitches) return colourMode ? kEgaColour : kEgaMonochrome;
    if (colourMode) return kEgaOnCgaMonitor;
  }

  if (monochromeController) return kMonochrome;

  const pc::VideoBiosDcc again = probe.displayCombination();
  // Only this branch sets the retrace port; for other displays it stays 0.
  if (again.al == 0) {
    retracePort = kCgaStatusPort;
    return kCga;
  }
  return again.activeDisplay == kMcgaAnalogMonochrome ? kMcgaMonochrome : kMcgaColour;
}

std::uint8_t LowByte(std::int16_t v) {
  return static_cast<std::uint8_t>(v & 0xFF);
}

bool InGraphicsMode(const pc::Video& video) {
  return video.mode > pc::kColourTextMode && video.mode != pc::kMonochromeTextMode;
}

}  // namespace

std::int16_t DetectMonitor(pc::Machine& m) {
  pc::DisplayIdentity& id = m.identity;
  // 0 means not yet identified; once a type is stored, calls return here without probing.
  if (id.monitorType != 0) return id.monitorType;
  const bool monochromeController = m.probe.crtPortByte() == kMonochromeController;
  std::uint16_t retracePort = 0;
  const std::int16_t type = Identify(m.probe, monochromeController, retracePort);
  id.memorySegment = monochromeController ? kMonochromeSegment : kColourSegment;
  id.retracePort = retracePort;
  id.monitorType = type;
  return type;
}

bool HasPaletteRegisters(std::int16_t monitorType) {
  return monitorType >= kEgaMonochrome && monitorType <= kVgaColour;
}

bool OffersPaletteSelector(std::int16_t monitorType) {
  return monitorType > kCga;
}

// Refusals come back through the arguments: a register above 15 becomes -1, and on an EGA so does
// a value above 63. Only low bytes count, so register 0x0105 means 5. On a VGA the value 70 is
// stored as 70 & 63 = 6.
void SetPaletteRegister(pc::Machine& m, std::int16_t& reg, std::int16_t& value) {
  const std::int16_t type = DetectMonitor(m);
  if (type <= kCga) return;
  const std::uint8_t r = LowByte(reg);
  const std::uint8_t v = LowByte(value);
  if (r > 15) {
    reg = -1;
    return;
  }
  const bool ega = type == kEgaMonochrome || type == kEgaColour;
  if (ega && v > 63) {
    value = -1;
    return;
  }
  // Placed after the range checks, so a display that passed the CGA test but lacks these registers
  // still gets -1 for a bad register.
  if (!HasPaletteRegisters(type)) return;
  // A VGA takes any value and keeps its low six bits.
  const auto stored = static_cast<std::uint8_t>(ega ? v : v & 63);
  std::uint8_t& slot = m.video.palette[r];
  if (slot == stored) return;
  slot = stored;
  ++m.video.paletteGeneration;
}

void SetBlink(pc::Machine& m, std::int16_t flag) {
  const std::int16_t type = DetectMonitor(m);
  if (InGraphicsMode(m.video)) return;
  if (type == kMcgaMonochrome || type == kMcgaColour || type == kVgaMonochromeOnColour) return;
  const bool on = LowByte(flag) != 0;
  if (m.video.blink == on) return;
  m.video.blink = on;
  ++m.video.paletteGeneration;
}

void ClearKeyboardBuffer(pc::Machine& m) {
  m.keyboard.clear();
}

void SetKeyRate(pc::Machine& m, std::int16_t delay, std::int16_t rate) {
  const std::uint8_t d = LowByte(delay);
  const std::uint8_t r = LowByte(rate);
  if (d > 3 || r < 2 || r > 30) return;
  // The code runs backwards: rate 30 gives 0 and rate 2 gives 28.
  m.setTypematic(d, static_cast<std::int16_t>(30 - r));
}

void WaitTicks(pc::Machine& m, std::int16_t n) {
  for (std::int16_t i = 0; i < n; ++i) {
    // Noted afresh for each tick; a host wait that returns with this byte unchanged is repeated.
    // With n at 0 or below nothing waits.
    const std::uint8_t noted = static_cast<std::uint8_t>(m.tickCount() & 0xFF);
    do {
      m.awaitNextTick();
    } while (static_cast<std::uint8_t>(m.tickCount() & 0xFF) == noted);
  }
}

void Tone(pc::Machine& m, std::int16_t frequency, std::int16_t ticks) {
  const auto f = static_cast<std::uint16_t>(frequency);
  // Keeps 0 out of the division; at 37 the divisor is 32162, which fits 16 bits.
  if (f < 37) return;
  // 1190000, not the timer's exact input clock: the tones' pitch is defined this way.
  const auto divisor = static_cast<std::uint16_t>(1190000u / f);
  m.setSpeaker(true, divisor);
  WaitTicks(m, ticks);
  // Same divisor, so only the gate changes.
  m.setSpeaker(false, divisor);
}

}  // namespace zz::screen
