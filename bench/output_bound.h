#pragma once
// The fewest bytes a terminal must receive to go from showing one screen to showing
// another, for a renderer that writes the changed cells as their glyphs in writing order
// (row by row, left to right) and does not know at the start of an update where the
// cursor is nor which colours are in force (the attributes are taken as off, as SGR 0
// leaves them). A renderer that relies on what it left behind in the last update may
// send less.
//
// What counts as a change is what the eye can tell: a blank (space, code 0, code 255)
// shows no foreground and a full block (code 219) no background, so a cell that differs
// from the one shown only there has not changed. Counted are
// - each changed cell's glyph in UTF-8, a blank as one space;
// - the pen changes: every part of the pen (foreground, background, each attribute) that a
//   written cell shows must have been set to its value since the last cell that showed that
//   part; each such setting is one SGR parameter in its shortest form, and the parameters
//   are gathered into as few SGR sequences as their places allow;
// - one cursor move to the start of each run of changed cells, in its shortest form, or
//   the unchanged cells in between written again where that is shorter and needs no pen
//   change of its own.
// - where characters go through the terminal's alternate character set (outside UTF-8),
//   each switch into it or out of it that the written cells need: the set is taken as off
//   at the start, and a character below '_' looks the same in both sets, so only the line
//   drawing and the characters from '_' on decide it.
// Framing (synchronized-output brackets) and anything else a frame carries is not
// included.
#include <array>
#include <cstddef>

#include "pc/cells.h"
#include "pc/video.h"
#include "terminal/output/cell_look.h"

namespace zz::bench {

using Looks = std::array<terminal::CellLook, pc::kCellCount>;

Looks LooksOf(const pc::Video& video, terminal::ColourDepth depth);
// The looks as a terminal shown cells by `rules` sees them: on one of 8 colours a bright
// ink is its dark one in bold and a bright ground its dark one.
Looks LooksOf(const pc::Video& video, const terminal::LookRules& rules);

// Whether two looks are the same to the eye.
bool LookTheSame(const terminal::CellLook& a, const terminal::CellLook& b);

struct Bound {
  std::size_t bytes = 0;
  std::size_t glyphBytes = 0;
  std::size_t penBytes = 0;
  std::size_t moveBytes = 0;
  int changedCells = 0;
  int runs = 0;
  int penChanges = 0;           // SGR sequences
  std::size_t switchBytes = 0;  // into and out of the alternate character set
};

// The lengths of the codes that switch into the alternate character set and back
// (terminfo's smacs and rmacs).
struct CharacterSetSwitch {
  std::size_t enter = 0;
  std::size_t leave = 0;
};

// The bound for going from `shown` to `next`.
Bound LowerBound(const Looks& shown, const Looks& next, const CharacterSetSwitch& sets = {});

}  // namespace zz::bench
