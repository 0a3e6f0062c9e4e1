#pragma once
// The display adapter's visible state: the cell memory, the sixteen attribute palette
// registers, the blink switch and the video mode.
#include <array>
#include <cstdint>

#include "pc/cells.h"

namespace zz::pc {

// The standard EGA text palette: what the registers hold after a mode set.
inline constexpr std::array<std::uint8_t, 16> kStandardPalette = {0,  1,  2,  3,  4,  5,  20, 7,
                                                                  56, 57, 58, 59, 60, 61, 62, 63};

inline constexpr std::uint8_t kColourTextMode = 3;
inline constexpr std::uint8_t kMonochromeTextMode = 7;

struct Video {
  CellMemory cells{};
  // Each register holds a six-bit rgbRGB display colour; a VGA keeps only the low six bits.
  std::array<std::uint8_t, 16> palette = kStandardPalette;
  // On: attribute bit 7 blinks the character. Off: it selects the bright backgrounds 8 to 15.
  bool blink = true;
  std::uint8_t mode = kColourTextMode;
  // Bumped on every palette or blink change, so a presenter can tell a recolouring apart.
  std::uint32_t paletteGeneration = 0;

  // Selects the ordinary text mode again: cleared cells, standard palette, blinking on.
  void resetTextMode();
};

}  // namespace zz::pc
