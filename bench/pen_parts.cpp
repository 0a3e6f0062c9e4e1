/*
 * Takes one part of a pen at a time and tells whether a cell lets it be seen, whether two pens
 * agree on it, and how many bytes its SGR parameter takes. That length leaves out the ESC [ and
 * the separator or final letter, which callers add. Nothing here keeps state.
 */
#include "pen_parts.h"

#include <string>

namespace zz::bench {

namespace {

using terminal::PenColour;

std::size_t Digits(int n) {
  return std::to_string(n).size();
}

std::size_t ColourLength(const PenColour& c, bool background) {
  switch (c.kind) {
    case PenColour::Kind::kDefault:
      return 1;  // 0 (39 and 49 are longer)
    case PenColour::Kind::kRgb:
      // For 255, 0, 10 this is 5 + 3 + 1 + 2 + 2 = 13.
      return 5 + Digits(c.rgb.r) + Digits(c.rgb.g) + Digits(c.rgb.b) + 2;  // 38;2;r;g;b
    case PenColour::Kind::kIndexed:
      if (c.index >= 16) return 5 + Digits(c.index);  // 38;5;n
      return (background && c.index >= 8) ? 3 : 2;    // 100-107, or 30-37, 40-47, 90-97
  }
  return 0;
}

}  // namespace

bool Shows(const terminal::CellLook& look, int part) {
  const bool blank = IsBlank(look.glyph);
  const bool ink = !blank || look.pen.underline;
  const bool ground = !IsFullBlock(look.glyph);
  switch (part) {
    case kForeground:
      // Reversed, the foreground colour fills the ground, so a blank without underline shows its
      // foreground and hides its background.
      return look.pen.reverse ? ground : ink;
    case kBackground:
      return look.pen.reverse ? ink : ground;
    case kBold:
    case kBlink:
      return !blank;
    default:
      return true;
  }
}

bool SamePart(const terminal::Pen& a, const terminal::Pen& b, int part) {
  switch (part) {
    case kForeground:
      return a.fg == b.fg;
    case kBackground:
      return a.bg == b.bg;
    case kBold:
      return a.bold == b.bold;
    case kUnderline:
      return a.underline == b.underline;
    case kBlink:
      return a.blink == b.blink;
    default:
      return a.reverse == b.reverse;
  }
}

std::size_t ParameterLength(const terminal::Pen& pen, int part) {
  switch (part) {
    case kForeground:
      return ColourLength(pen.fg, false);
    case kBackground:
      return ColourLength(pen.bg, true);
    default:
      return 1;  // 1, 4, 5, 7 on; 0 off
  }
}

}  // namespace zz::bench
