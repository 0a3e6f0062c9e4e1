/*
 * Puts cells, palette and blinking back to defaults, leaving mode alone.
 */
#include "pc/video.h"

namespace zz::pc {

void Video::resetTextMode() {
  cells.fill(Cell{});
  palette = kStandardPalette;
  blink = true;
  ++paletteGeneration;
}

}  // namespace zz::pc
