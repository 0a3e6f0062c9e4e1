#pragma once
// The fewest bytes a terminal must receive to go from showing one screen to showing
// another, counted from the cells whose look really changed: each changed cell's glyph in
// UTF-8, one pen change (SGR) wherever the colours differ from those of the cell before
// it in writing order, and one cursor move to the start of each run of changed cells,
// each in its shortest form. Framing and anything else a frame carries is not included.
#include <array>
#include <cstddef>

#include "pc/cells.h"
#include "pc/video.h"
#include "terminal/cell_look.h"

namespace zz::bench {

using Looks = std::array<terminal::CellLook, pc::kCellCount>;

Looks LooksOf(const pc::Video& video, terminal::ColourDepth depth);

struct Bound {
  std::size_t bytes = 0;
  int changedCells = 0;
  int runs = 0;
  int penChanges = 0;
};

// The bound for going from `shown` to `next`; `pen` is the terminal's pen before and is
// left as the pen after.
Bound LowerBound(const Looks& shown, const Looks& next, terminal::Pen& pen);

// The shortest SGR sequence that turns one pen into the other (0 when they are equal).
std::size_t PenChangeLength(const terminal::Pen& from, const terminal::Pen& to);
// The shortest cursor motion from (row, column) to (toRow, toColumn), 0-based; a row of
// -1 means the position is unknown. Gap cells that could be written again instead are
// weighed by `rewrite` (their UTF-8 length, or 0 when that is not possible).
std::size_t CursorMoveLength(int row, int column, int toRow, int toColumn, std::size_t rewrite);

}  // namespace zz::bench
