#include "output_bound.h"

#include <algorithm>
#include <string>
#include <vector>

#include "pen_parts.h"
#include "terminal/cp437/cp437.h"

namespace zz::bench {

namespace {

using terminal::CellLook;

const terminal::Pen kAllOff{};

std::size_t Digits(int n) {
  return std::to_string(n).size();
}

// ESC [ n and one final byte; a count of 1 is left out.
std::size_t Csi(int n) {
  return 3 + (n > 1 ? Digits(n) : 0);
}

// ESC [ r ; c H, with row 1 and column 1 left out.
std::size_t Absolute(int toRow, int toColumn) {
  return 3 + (toRow > 0 ? Digits(toRow + 1) : 0) + (toColumn > 0 ? 1 + Digits(toColumn + 1) : 0);
}

std::size_t Vertical(int from, int to) {
  if (from == to) return 0;
  const std::size_t absolute = 3 + Digits(to + 1);  // VPA
  const int down = to - from;
  if (down > 0) return std::min({absolute, static_cast<std::size_t>(down), Csi(down)});  // LF, CUD
  return std::min({absolute, static_cast<std::size_t>(-2 * down), Csi(-down)});          // RI, CUU
}

// Longer than any move.
constexpr std::size_t kFar = 1000;

// Forward by tabs to a tab stop (every 8 columns) past `from`, then on or back to `to`.
// What is left after the last tab is weighed at one byte a cell at least.
std::size_t ByTabs(int from, int to) {
  std::size_t best = kFar;
  for (int stop = (from / 8 + 1) * 8; stop < pc::kColumns && stop <= to + 8; stop += 8) {
    const int tabs = stop / 8 - from / 8;
    const int rest = to - stop;
    const std::size_t tail =
        rest == 0  ? 0
        : rest > 0 ? std::min(static_cast<std::size_t>(rest), Csi(rest))                // CUF
                   : std::min(static_cast<std::size_t>(-rest), Csi(-rest));             // BS, CUB
    best = std::min(best, std::min(static_cast<std::size_t>(tabs), Csi(tabs)) + tail);  // HT, CHT
  }
  return best;
}

std::size_t Horizontal(int from, int to, std::size_t rewrite) {
  if (from == to) return 0;
  if (to == 0) return 1;                                    // CR
  std::size_t best = 3 + Digits(to + 1);                    // HPA
  best = std::min({best, 1 + Csi(to), 1 + ByTabs(0, to)});  // CR, then CUF or tabs
  if (to < from) {
    const int back = from - to;
    return std::min({best, static_cast<std::size_t>(back), Csi(back)});  // BS, CUB
  }
  best = std::min({best, Csi(to - from), ByTabs(from, to)});  // CUF, tabs
  if (rewrite > 0) best = std::min(best, rewrite);
  return best;
}

// The shortest cursor motion from (row, column) to (toRow, toColumn), 0-based; a row of
// -1 means the position is unknown. Cells that could be written again instead, from
// `column` on the target row, weigh `rewrite` (0: not possible).
std::size_t CursorMoveLength(int row, int column, int toRow, int toColumn, std::size_t rewrite) {
  const std::size_t absolute = Absolute(toRow, toColumn);
  if (row < 0) return absolute;
  if (row == toRow && column == toColumn) return 0;
  return std::min(absolute, Vertical(row, toRow) + Horizontal(column, toColumn, rewrite));
}

std::size_t GlyphLength(const CellLook& look) {
  if (IsBlank(look.glyph)) return 1;
  std::string utf8;
  terminal::AppendUtf8(utf8, look.glyph);
  return utf8.size();
}

// The changed cells in writing order, and for each pen part the written cells that show it.
class Writing {
 public:
  Writing(const Looks& next, std::vector<int> changed) : next_(next), changed_(std::move(changed)) {
    const int n = static_cast<int>(changed_.size());
    for (auto& p : before_) p.assign(static_cast<std::size_t>(n) + 1, -1);
    for (auto& p : from_) p.assign(static_cast<std::size_t>(n) + 1, -1);
    for (int part = 0; part < kPartCount; ++part) {
      auto& before = before_[static_cast<std::size_t>(part)];
      auto& from = from_[static_cast<std::size_t>(part)];
      for (int k = 0; k < n; ++k) {
        before[Index(k + 1)] = Shows(look(k), part) ? k : before[Index(k)];
      }
      for (int k = n - 1; k >= 0; --k) {
        from[Index(k)] = Shows(look(k), part) ? k : from[Index(k + 1)];
      }
    }
  }

  int size() const { return static_cast<int>(changed_.size()); }
  int cell(int k) const { return changed_[Index(k)]; }
  const CellLook& look(int k) const { return next_[Index(cell(k))]; }

  // The last written cell before k that shows the part (-1: none).
  int lastShowing(int part, int k) const { return before_[Index(part)][Index(k)]; }
  // The pen whose part is in force when written cell k comes, as long as nothing else is
  // set in between: that of the last written cell showing the part. At the start of an
  // update the attributes are off, as SGR 0 leaves them, and the colours unknown (null).
  const terminal::Pen* inForce(int part, int k) const {
    const int last = lastShowing(part, k);
    if (last >= 0) return &look(last).pen;
    return part == kForeground || part == kBackground ? nullptr : &kAllOff;
  }

  // The bytes of writing the unchanged cells of `row` from column `a` up to `b` again just
  // before written cell k, or 0 when one of them needs a pen part set to a value that no
  // written cell next to them needs (that setting alone costs as much as a cursor move).
  std::size_t rewriteLength(int row, int a, int b, int k) const {
    std::array<bool, kPartCount> switched{};
    std::size_t bytes = 0;
    for (int column = a; column < b; ++column) {
      const CellLook& gap = next_[Index(pc::CellIndex(row + 1, column + 1))];
      for (int part = 0; part < kPartCount; ++part) {
        if (!Shows(gap, part)) continue;
        const terminal::Pen* before = inForce(part, k);
        const int after = from_[Index(part)][Index(k)];
        auto& s = switched[Index(part)];
        if (!s && before != nullptr && SamePart(*before, gap.pen, part)) continue;
        if (after < 0 || !SamePart(look(after).pen, gap.pen, part)) return 0;
        s = true;
      }
      bytes += GlyphLength(gap);
    }
    return bytes;
  }

  static std::size_t Index(int i) { return static_cast<std::size_t>(i); }

 private:
  const Looks& next_;
  std::vector<int> changed_;
  // For each part and each k: the last written cell before k that shows the part, and
  // the first at or after k (-1: none).
  std::array<std::vector<int>, kPartCount> before_, from_;
};

// Every part a written cell shows must be in force with its value: where it is not, it
// must have been set after the last written cell that showed it (anywhere before, for the
// first); the fewest SGR sequences that
// hold all these settings are found by placing each sequence as late as the earliest
// ending setting not yet placed allows.
void CountPens(const Writing& w, Bound& bound) {
  struct Setting {
    int earliest, latest;
  };
  std::vector<Setting> settings;
  for (int k = 0; k < w.size(); ++k) {
    const CellLook& look = w.look(k);
    for (int part = 0; part < kPartCount; ++part) {
      if (!Shows(look, part)) continue;
      const terminal::Pen* in = w.inForce(part, k);
      if (in == nullptr || !SamePart(*in, look.pen, part)) {
        bound.penBytes += ParameterLength(look.pen, part) + 1;  // and its ';' or 'm'
        settings.push_back({w.lastShowing(part, k) + 1, k});
      }
    }
  }
  std::sort(settings.begin(), settings.end(),
            [](const Setting& a, const Setting& b) { return a.latest < b.latest; });
  int placed = -1;
  for (const Setting& s : settings) {
    if (s.earliest <= placed) continue;
    placed = s.latest;
    ++bound.penChanges;
    bound.penBytes += 2;  // ESC [
  }
}

void CountMoves(const Writing& w, Bound& bound) {
  int row = -1;  // where the cursor is; unknown at the start of an update
  int column = 0;
  for (int k = 0; k < w.size(); ++k) {
    const int r = w.cell(k) / pc::kColumns;
    const int c = w.cell(k) % pc::kColumns;
    if (r != row || c != column) {
      // A line feed keeps the column, so the cells of the new row up to the cell may be
      // written again too.
      const std::size_t rewrite =
          row >= 0 && r >= row && c > column ? w.rewriteLength(r, column, c, k) : 0;
      bound.moveBytes += CursorMoveLength(row, column, r, c, rewrite);
      ++bound.runs;
    }
    bound.glyphBytes += GlyphLength(w.look(k));
    // Past the last column the cursor goes on at the start of the next row.
    row = c + 1 < pc::kColumns ? r : r + 1;
    column = c + 1 < pc::kColumns ? c + 1 : 0;
  }
}

// Whether the cell looks different in the alternate character set and out of it: the
// alternate set draws other shapes for the characters from '_' to '~' only.
bool ShowsCharacterSet(const CellLook& look) {
  return look.alternate || (look.glyph >= U'_' && look.glyph <= U'~');
}

// The set is switched only where a written cell needs the other one, which is as few
// switches as there can be.
void CountSwitches(const Writing& w, const CharacterSetSwitch& sets, Bound& bound) {
  bool alternate = false;
  for (int k = 0; k < w.size(); ++k) {
    const CellLook& look = w.look(k);
    if (!ShowsCharacterSet(look) || look.alternate == alternate) continue;
    alternate = look.alternate;
    bound.switchBytes += alternate ? sets.enter : sets.leave;
  }
}

terminal::PenColour DarkForm(terminal::PenColour c) {
  if (c.kind == terminal::PenColour::Kind::kIndexed && c.index >= 8 && c.index < 16) c.index -= 8;
  return c;
}

}  // namespace

Looks LooksOf(const pc::Video& video, terminal::ColourDepth depth) {
  terminal::LookRules rules;
  rules.depth = depth;
  return LooksOf(video, rules);
}

Looks LooksOf(const pc::Video& video, const terminal::LookRules& rules) {
  Looks looks;
  for (std::size_t i = 0; i < looks.size(); ++i) {
    CellLook& look = looks[i];
    look = terminal::LookOf(video.cells[i], video, rules);
    if (rules.depth != terminal::ColourDepth::k8) continue;
    const terminal::PenColour ink = DarkForm(look.pen.fg);
    look.pen.bold = look.pen.bold || ink != look.pen.fg;
    look.pen.fg = ink;
    look.pen.bg = DarkForm(look.pen.bg);
  }
  return looks;
}

bool LookTheSame(const CellLook& a, const CellLook& b) {
  if (a.glyph != b.glyph && !(IsBlank(a.glyph) && IsBlank(b.glyph))) return false;
  for (int part = 0; part < kPartCount; ++part) {
    if (Shows(a, part) != Shows(b, part)) return false;
    if (Shows(a, part) && !SamePart(a.pen, b.pen, part)) return false;
  }
  return true;
}

Bound LowerBound(const Looks& shown, const Looks& next, const CharacterSetSwitch& sets) {
  std::vector<int> changed;
  for (int i = 0; i < pc::kCellCount; ++i) {
    const auto at = static_cast<std::size_t>(i);
    if (!LookTheSame(shown[at], next[at])) changed.push_back(i);
  }
  Bound bound;
  bound.changedCells = static_cast<int>(changed.size());
  const Writing writing(next, std::move(changed));
  CountPens(writing, bound);
  CountMoves(writing, bound);
  CountSwitches(writing, sets, bound);
  bound.bytes = bound.glyphBytes + bound.penBytes + bound.moveBytes + bound.switchBytes;
  return bound;
}

}  // namespace zz::bench
