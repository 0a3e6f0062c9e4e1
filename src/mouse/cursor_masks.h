#pragma once
// The masks of the driver's software text cursor: the screen mask is ANDed with the cell
// under the pointer (high byte attribute, low byte character), then the cursor mask is
// XORed into it.
#include <cstdint>

namespace zz::mouse {

struct CursorMasks {
  std::int16_t screen = 0;
  std::int16_t cursor = 0;
};

// invert > 0: the cell keeps its character with its colours inverted. Otherwise the cell
// shows in attribute MakeAttribute(fg, bg), as character ch when ch > 0, else with its own
// character.
CursorMasks TextCursorMasks(std::int16_t fg, std::int16_t bg, std::int16_t invert, std::int16_t ch);

}  // namespace zz::mouse
