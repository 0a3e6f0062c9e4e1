#pragma once
// The colour patch on the left of the selector: every foreground (column) on every
// background (row), the two triangles that mark the colour cursor, the read-outs below,
// and the cursor keys that move the cursor.
#include <array>
#include <cstdint>
#include <string_view>

#include "pc/machine.h"

namespace zz::selector {

// Index = colour number 0 to 15.
extern const std::array<std::string_view, 16> kColourNames;

// Clears the screen to blanks in attribute 15 and writes "QZ" in every cell (f, b): row
// b + 3, columns 3f + 2 and 3f + 3, in colour f on background b.
void DrawColourPatch(pc::Machine& m);
// The triangles 16 and 17 in the gap columns 3F + 1 and 3F + 4 beside cell (F, B).
void DrawColourCursor(pc::Machine& m, std::int16_t f, std::int16_t b);
void EraseColourCursor(pc::Machine& m, std::int16_t f, std::int16_t b);
// The values after "Foreground: " (row 20) and "Background: " (row 21), each as number,
// "/" and name, in its own colour on black (black on bright white for colour 0).
void ShowColourReadouts(pc::Machine& m, std::int16_t f, std::int16_t b);
// "Element:    " and the element's configuration key on row 22.
void ShowElementReadout(pc::Machine& m, std::int16_t element);

enum class CursorMove {
  kNoCursorKey,  // the scan code is not one of the cursor keys
  kRefused,      // a step past an edge with a mouse present: the cursor stays
  kMoved,        // applied (without a mouse a step past an edge wraps round)
};

// Applies the cursor key with this scan code to the cursor (F, B).
CursorMove MoveColourCursor(std::int16_t scan, std::int16_t mousePresent, std::int16_t& f,
                            std::int16_t& b);

}  // namespace zz::selector
