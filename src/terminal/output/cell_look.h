#pragma once
// What one cell of the machine's screen looks like on a terminal of a given colour depth:
// its glyph and its pen (colours and attributes), and the SGR sequence that changes the
// terminal's pen from one look to another.
#include <cstdint>
#include <string>

#include "pc/cells.h"
#include "pc/video.h"
#include "terminal/output/colour.h"
#include "terminal/output/glyph_set.h"

namespace zz::terminal {

struct PenColour {
  enum class Kind : std::uint8_t { kDefault, kIndexed, kRgb };
  Kind kind = Kind::kDefault;
  // kIndexed: 0 to 7 the ANSI colours, 8 to 15 their bright forms, 16 to 255 the cube.
  std::uint8_t index = 0;
  Rgb rgb{};
  friend bool operator==(const PenColour&, const PenColour&) = default;
};

struct Pen {
  PenColour fg, bg;
  bool bold = false;
  bool underline = false;
  bool reverse = false;
  bool blink = false;
  friend bool operator==(const Pen&, const Pen&) = default;
};

struct CellLook {
  char32_t glyph = U' ';
  bool alternate = false;  // the glyph is sent in the alternate character set
  Pen pen;
  friend bool operator==(const CellLook&, const CellLook&) = default;
};

// How a terminal shows cells: its colours, and its characters.
struct LookRules {
  ColourDepth depth = ColourDepth::kTrueColour;
  // The Linux console has eight backgrounds; its blink attribute gives the bright ones.
  bool blinkLightsBackground = false;
  // Each text colour is drawn with the terminal colour of its number, whose colour the
  // terminal's palette, set from the palette registers, gives it.
  bool terminalPalette = false;
  // The bright inks are the dark ones in bold (the Linux console): SGR 90 to 97 turn bold
  // on and 30 to 37 leave it on.
  bool brightInkIsBold = false;
  const GlyphSet* glyphs = &UnicodeGlyphs();
};

// The look of a cell through the palette registers and the blink switch.
CellLook LookOf(pc::Cell cell, const pc::Video& video, const LookRules& rules);
inline CellLook LookOf(pc::Cell cell, const pc::Video& video, ColourDepth depth) {
  LookRules rules;
  rules.depth = depth;
  return LookOf(cell, video, rules);
}

// A blank shows no ink and a full block no ground, unless reverse video or an underline
// makes them show: these parts of such a cell's pen are not part of its look.
inline bool InkShows(const CellLook& look) {
  return look.glyph != U' ' || look.pen.reverse || look.pen.underline;
}
inline bool GroundShows(const CellLook& look) {
  return look.glyph != U'\u2588' || look.pen.reverse;
}
// The pen that draws the look while the terminal's pen is `current`: the parts that do
// not show are kept as they are, so that no colour is sent that cannot be seen.
inline Pen PenToDraw(const CellLook& look, const Pen& current) {
  Pen pen = look.pen;
  if (!InkShows(look)) {
    pen.fg = current.fg;
    pen.bold = current.bold;
  }
  if (!GroundShows(look)) pen.bg = current.bg;
  return pen;
}
// Whether two looks appear the same on the screen.
inline bool LooksAlike(const CellLook& a, const CellLook& b) {
  if (a.glyph != b.glyph || a.alternate != b.alternate) return false;
  const Pen& p = a.pen;
  const Pen& q = b.pen;
  if (p.reverse != q.reverse || p.underline != q.underline || p.blink != q.blink) return false;
  if (InkShows(a) && (p.fg != q.fg || p.bold != q.bold)) return false;
  return !GroundShows(a) || p.bg == q.bg;
}

// Appends the SGR sequence that turns pen `from` into pen `to` (nothing when equal). On
// an 8-colour terminal bright foregrounds come out as bold and bright backgrounds as their
// dark forms. Bold alone goes off by SGR 22, which keeps the colours, or by a reset where
// that is shorter.
void AppendPenChange(std::string& out, const Pen& from, const Pen& to, const LookRules& rules);
inline void AppendPenChange(std::string& out, const Pen& from, const Pen& to, ColourDepth depth) {
  LookRules rules;
  rules.depth = depth;
  AppendPenChange(out, from, to, rules);
}

}  // namespace zz::terminal
