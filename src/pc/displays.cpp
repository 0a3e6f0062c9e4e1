/*
 * Builds, for each kind of display, the set of BIOS and port answers that tells it apart from the
 * others. Each case sets only what differs from the defaults, under which neither the display
 * combination function nor an EGA BIOS answers.
 */
#include "pc/displays.h"

namespace zz::pc {

namespace {
constexpr std::uint8_t kMonoController = 0xB4;
constexpr std::uint8_t kColourController = 0xD4;
constexpr std::uint8_t kDccKnown = 0x1A;
}  // namespace

DisplayAnswers AnswersFor(Display display) {
  DisplayAnswers a;
  // A value outside the enumeration keeps the defaults, which equal the Cga answers.
  switch (display) {
    case Display::Monochrome:
      a.crtPortByte = kMonoController;
      break;
    case Display::Hercules:
      a.crtPortByte = kMonoController;
      // The toggling status bit is all that separates this from Monochrome.
      a.statusBit7Toggles = true;
      break;
    case Display::Cga:
      a.crtPortByte = kColourController;
      break;
    case Display::EgaMonochrome:
      a.crtPortByte = kMonoController;
      a.egaAnswers = true;
      a.egaBh = 1;
      a.egaCl = 0x09;
      break;
    case Display::EgaColour:
      a.crtPortByte = kColourController;
      a.egaAnswers = true;
      a.egaBh = 0;
      a.egaCl = 0x09;
      break;
    case Display::VgaMonochrome:
      a.crtPortByte = kMonoController;
      a.dccAl = kDccKnown;
      a.dccActiveDisplay = 0x07;
      break;
    case Display::VgaColour:
      a.crtPortByte = kColourController;
      a.dccAl = kDccKnown;
      a.dccActiveDisplay = 0x08;
      break;
    case Display::McgaMonochrome:
      a.crtPortByte = kColourController;
      a.dccAl = kDccKnown;
      a.dccActiveDisplay = 0x0B;
      break;
    case Display::McgaColour:
      a.crtPortByte = kColourController;
      a.dccAl = kDccKnown;
      a.dccActiveDisplay = 0x0C;
      break;
    case Display::EgaOnCgaMonitor:
      a.crtPortByte = kColourController;
      a.egaAnswers = true;
      a.egaBh = 0;
      // Only the switch settings differ from EgaColour.
      a.egaCl = 0x06;
      break;
    case Display::VgaMonochromeOnColourController:
      // Reports the same display code as VgaMonochrome, so the controller port is what
      // distinguishes the two.
      a.crtPortByte = kColourController;
      a.dccAl = kDccKnown;
      a.dccActiveDisplay = 0x07;
      break;
  }
  return a;
}

}  // namespace zz::pc
