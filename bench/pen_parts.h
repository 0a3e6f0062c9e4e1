#pragma once
// A pen taken apart into what a terminal sets separately (foreground, background, each
// attribute), and which of these parts a cell lets the eye see: a blank shows no
// foreground and a full block no background.
#include <cstddef>

#include "terminal/output/cell_look.h"

namespace zz::bench {

enum PenPart : int { kForeground, kBackground, kBold, kUnderline, kBlink, kReverse, kPartCount };

// Space, code 0 and code 255 (a no-break space).
inline bool IsBlank(char32_t glyph) {
  return glyph == U' ' || glyph == U'\u00A0';
}
// Code 219.
inline bool IsFullBlock(char32_t glyph) {
  return glyph == U'\u2588';
}

// Whether the part of the cell's pen can be seen. Ink is invisible on a blank (unless it
// is underlined) and the ground under a full block; reverse video swaps which colour is
// which.
bool Shows(const terminal::CellLook& look, int part);
bool SamePart(const terminal::Pen& a, const terminal::Pen& b, int part);
// The shortest SGR parameter that sets the part to its value in `pen`. Switching an
// attribute off or going back to a default colour is counted as the one byte of SGR 0,
// which may do it together with other parts.
std::size_t ParameterLength(const terminal::Pen& pen, int part);

}  // namespace zz::bench
