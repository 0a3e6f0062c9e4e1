#pragma once
// Probe answers of the display adapters and monitors the program can meet, one per
// display code that identification can find.
#include "pc/display_probe.h"

namespace zz::pc {

enum class Display {
  Monochrome = 1,
  Hercules = 2,
  Cga = 3,
  EgaMonochrome = 4,
  EgaColour = 5,
  VgaMonochrome = 6,
  VgaColour = 7,
  McgaMonochrome = 8,
  McgaColour = 9,
  EgaOnCgaMonitor = 10,
  VgaMonochromeOnColourController = 11,
};

DisplayAnswers AnswersFor(Display display);

}  // namespace zz::pc
