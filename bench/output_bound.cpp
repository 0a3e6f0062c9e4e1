#include "output_bound.h"

#include <algorithm>
#include <string>

#include "terminal/cp437.h"

namespace zz::bench {

namespace {

using terminal::Pen;
using terminal::PenColour;

std::size_t Digits(int n) {
  return std::to_string(n).size();
}

std::size_t ColourLength(const PenColour& c, bool background) {
  switch (c.kind) {
    case PenColour::Kind::kDefault:
      return 2;  // 39 or 49
    case PenColour::Kind::kRgb:
      return 5 + Digits(c.rgb.r) + Digits(c.rgb.g) + Digits(c.rgb.b) + 2;  // 38;2;r;g;b
    case PenColour::Kind::kIndexed:
      if (c.index >= 16) return 5 + Digits(c.index);  // 38;5;n
      return (background && c.index >= 8) ? 3 : 2;    // 100-107, or 30-37, 40-47, 90-97
  }
  return 0;
}

// Parameters and their count for setting `to` from `base`.
void AddParameters(const Pen& base, const Pen& to, std::size_t& length, int& count) {
  const auto add = [&](std::size_t n) {
    length += n;
    ++count;
  };
  if (to.bold != base.bold) add(to.bold ? 1 : 2);
  if (to.underline != base.underline) add(to.underline ? 1 : 2);
  if (to.blink != base.blink) add(to.blink ? 1 : 2);
  if (to.reverse != base.reverse) add(to.reverse ? 1 : 2);
  if (to.fg != base.fg) add(ColourLength(to.fg, false));
  if (to.bg != base.bg) add(ColourLength(to.bg, true));
}

std::size_t SgrLength(std::size_t parameters, int count) {
  return 2 + parameters + static_cast<std::size_t>(count > 0 ? count - 1 : 0) + 1;  // ESC [ ... m
}

}  // namespace

Looks LooksOf(const pc::Video& video, terminal::ColourDepth depth) {
  Looks looks;
  for (std::size_t i = 0; i < looks.size(); ++i) {
    looks[i] = terminal::LookOf(video.cells[i], video, depth);
  }
  return looks;
}

std::size_t PenChangeLength(const Pen& from, const Pen& to) {
  if (from == to) return 0;
  std::size_t changed = 0;
  int changedCount = 0;
  AddParameters(from, to, changed, changedCount);
  std::size_t reset = 1;  // 0, then everything of `to` that is not the default
  int resetCount = 1;
  AddParameters(Pen{}, to, reset, resetCount);
  return std::min(SgrLength(changed, changedCount), SgrLength(reset, resetCount));
}

std::size_t CursorMoveLength(int row, int column, int toRow, int toColumn, std::size_t rewrite) {
  // Absolute: ESC [ r ; c H, or ESC [ r H for the first column.
  std::size_t best = 3 + Digits(toRow + 1) + (toColumn > 0 ? 1 + Digits(toColumn + 1) : 0);
  if (row < 0) return best;
  if (row == toRow && column == toColumn) return 0;
  if (toColumn == 0 && toRow == row) best = 1;                                        // CR
  if (toColumn == 0 && toRow == row + 1) best = std::min<std::size_t>(best, 2);       // CR LF
  if (toRow == row + 1 && toColumn == column) best = std::min<std::size_t>(best, 1);  // LF
  if (toRow == row) {
    best = std::min(best, 3 + Digits(toColumn + 1));  // ESC [ c G
    if (toColumn > column) {
      const int gap = toColumn - column;
      best = std::min(best, 3 + (gap > 1 ? Digits(gap) : 0));  // ESC [ n C
      if (rewrite > 0) best = std::min(best, rewrite);
    }
  }
  return best;
}

Bound LowerBound(const Looks& shown, const Looks& next, Pen& pen) {
  Bound bound;
  int row = -1;  // where the cursor is; unknown at the start of a frame
  int column = 0;
  for (int i = 0; i < pc::kCellCount; ++i) {
    const auto at = static_cast<std::size_t>(i);
    if (next[at] == shown[at]) continue;
    ++bound.changedCells;
    const int r = i / pc::kColumns;
    const int c = i % pc::kColumns;
    if (r != row || c != column) {
      // Writing the unchanged cells between again is a move too, when their pen is on.
      std::size_t rewrite = 0;
      if (r == row && c > column) {
        std::string glyphs;
        bool samePen = true;
        for (int k = column; k < c && samePen; ++k) {
          const auto& look = next[static_cast<std::size_t>(pc::CellIndex(r + 1, k + 1))];
          samePen = look.pen == pen;
          terminal::AppendUtf8(glyphs, look.glyph);
        }
        rewrite = samePen ? glyphs.size() : 0;
      }
      bound.bytes += CursorMoveLength(row, column, r, c, rewrite);
      ++bound.runs;
    }
    if (next[at].pen != pen) {
      bound.bytes += PenChangeLength(pen, next[at].pen);
      pen = next[at].pen;
      ++bound.penChanges;
    }
    std::string glyph;
    terminal::AppendUtf8(glyph, next[at].glyph);
    bound.bytes += glyph.size();
    // Past the last column the cursor goes on at the start of the next row.
    row = c + 1 < pc::kColumns ? r : r + 1;
    column = c + 1 < pc::kColumns ? c + 1 : 0;
  }
  return bound;
}

}  // namespace zz::bench
