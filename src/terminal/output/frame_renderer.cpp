#include "terminal/output/frame_renderer.h"

#include <algorithm>
#include <cstring>

#include "terminal/cp437/cp437.h"
#include "terminal/output/cursor_moves.h"
#include "terminal/output/palette_codes.h"

namespace zz::terminal {

namespace {

constexpr const char* kBeginFrame = "\x1b[?2026h";
constexpr const char* kEndFrame = "\x1b[?2026l";
constexpr const char* kResetPen = "\x1b[0m";
constexpr const char* kClearScreen = "\x1b[2J";
constexpr const char* kEraseToLineEnd = "\x1b[K";
constexpr const char* kEraseBelow = "\x1b[J";

GlyphSet GlyphsFor(const OutputRules& rules) {
  if (rules.unicode) return GlyphSet::Unicode();
  const bool hasAlternateSet = !rules.enterAlternate.empty() && !rules.leaveAlternate.empty();
  return GlyphSet::Ascii(hasAlternateSet ? rules.alternateChars : std::string());
}

// Black, as the display's border; a terminal without colours keeps its own ground.
Pen BorderPen(ColourDepth depth) {
  if (depth == ColourDepth::kMonochrome) return {};
  pc::Video black;
  return LookOf({' ', 0}, black, depth).pen;
}

std::size_t Utf8Length(char32_t c) {
  return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// A blank that erasing characters leaves: the present ground and nothing else.
bool ErasedLooksSo(const CellLook& look) {
  return look.glyph == U' ' && !look.alternate && !look.pen.reverse && !look.pen.underline &&
         !look.pen.blink;
}

// The most common ground of the screen's cells (of its blanks alone, where a clear is to
// leave them); a full block's ground does not show.
PenColour CommonGround(const std::array<CellLook, pc::kCellCount>& looks, bool blanksOnly = false) {
  struct Count {
    PenColour colour;
    int n;
  };
  std::vector<Count> counts;
  for (const CellLook& look : looks) {
    if (blanksOnly ? !ErasedLooksSo(look) : !GroundShows(look)) continue;
    auto hit = std::find_if(counts.begin(), counts.end(),
                            [&](const Count& c) { return c.colour == look.pen.bg; });
    if (hit == counts.end()) {
      counts.push_back({look.pen.bg, 1});
    } else {
      ++hit->n;
    }
  }
  if (counts.empty()) return {};
  return std::max_element(counts.begin(), counts.end(),
                          [](const Count& a, const Count& b) { return a.n < b.n; })
      ->colour;
}

// A row is tried cleared from its first blank change on where this many of its changes are
// blanks of that ground (fewer seldom make a clear shorter, and the trial costs the small
// updates time); the whole window where this many cells changed.
constexpr int kBlanksToTryRowClear = 8;
constexpr std::size_t kChangesToTryClear = pc::kCellCount / 8;

constexpr int kChunk = 8;
static_assert(pc::kColumns % kChunk == 0);

bool SameChunk(const pc::Cell* a, const pc::Cell* b) {
  std::array<std::uint64_t, 2> x{};
  std::array<std::uint64_t, 2> y{};
  static_assert(sizeof(pc::Cell) * kChunk == sizeof x);
  std::memcpy(x.data(), a, sizeof x);
  std::memcpy(y.data(), b, sizeof y);
  return x == y;
}

}  // namespace

std::vector<std::string> SmallTerminalNotice(int columns, int rows, bool tmuxStatusLine) {
  std::vector<std::string> lines = {
      "Terminal too small: " + std::to_string(columns) + " x " + std::to_string(rows),
      "ZURAZORE needs 80 x 25", "Please enlarge the window"};
  if (tmuxStatusLine) {
    lines.emplace_back("tmux's status line takes a row:");
    lines.emplace_back("tmux set status off");
  }
  for (auto& line : lines) {
    if (static_cast<int>(line.size()) > columns)
      line.resize(static_cast<std::size_t>(columns > 0 ? columns : 0));
  }
  return lines;
}

FrameRenderer::FrameRenderer(const OutputRules& rules)
    : output_(rules), glyphs_(GlyphsFor(rules)), border_(BorderPen(rules.depth)) {
  lookRules_.depth = rules.depth;
  lookRules_.blinkLightsBackground = rules.blinkLightsBackground;
  lookRules_.terminalPalette = rules.palette != TerminalPalette::kNone;
  lookRules_.brightInkIsBold = rules.brightInkIsBold;
  lookRules_.glyphs = &glyphs_;
  for (std::size_t b = 0; b < glyphKinds_.size(); ++b) {
    const Glyph& g = glyphs_.of(static_cast<std::uint8_t>(b));
    glyphKinds_[b] = g.inkBlank            ? kBlankInInk
                     : g.code == U' '      ? kBlank
                     : g.code == U'\u2588' ? kFullBlock
                                           : kOther;
  }
  // Erasing takes the present ground only where clearing does.
  if (!output_.backColourErase) output_.eraseCharacters = false;
  if (!output_.unicode && !output_.leaveAlternate.empty())
    keptInAlternate_ = KeptInAlternate(output_.enterAlternate, output_.alternateChars);
}

void FrameRenderer::resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  whole_ = true;
}

void FrameRenderer::setTmuxStatusLine(bool on) {
  if (on == tmuxStatusLine_) return;
  tmuxStatusLine_ = on;
  if (tooSmall()) whole_ = true;
}

void FrameRenderer::setAlternate(std::string& body, bool on) {
  if (alternate_ == on) return;
  body += on ? output_.enterAlternate : output_.leaveAlternate;
  alternate_ = on;
}

// Steps over unchanged cells by writing them again where that is shorter than a move and
// they look the same in the present pen.
void FrameRenderer::moveTo(std::string& body, int row, int column) {
  if (row == cursorRow_ && column == cursorColumn_) return;
  if (row == cursorRow_ && column > cursorColumn_ && cursorColumn_ >= 0) {
    const std::size_t move = CursorMoveLength(cursorRow_, cursorColumn_, row, column);
    std::size_t length = 0;
    bool alike = true;
    for (int c = cursorColumn_; c < column && alike && length < move; ++c) {
      const CellLook& shown = shown_[static_cast<std::size_t>(pc::CellIndex(row + 1, c + 1))];
      alike = drawsIn(shown, alternate_) && PenToDraw(shown, pen_) == pen_;
      length += Utf8Length(shown.glyph);
    }
    if (alike && length < move) {
      for (int c = cursorColumn_; c < column; ++c) {
        CellLook& shown = shown_[static_cast<std::size_t>(pc::CellIndex(row + 1, c + 1))];
        AppendUtf8(body, shown.glyph);
        shown.pen = pen_;
      }
      cursorColumn_ = column;
      return;
    }
  }
  AppendCursorMove(body, cursorRow_, cursorColumn_, row, column);
  cursorRow_ = row;
  cursorColumn_ = column;
}

void FrameRenderer::drawRun(std::string& body, const Change* changes, const CellLook& drawn,
                            std::size_t first, std::size_t count, std::size_t total) {
  const int index = changes[first].index;
  const int row = index / pc::kColumns;
  const int column = index % pc::kColumns;
  moveTo(body, row, column);
  AppendPenChange(body, pen_, drawn.pen, lookRules_);
  pen_ = drawn.pen;
  // The characters that look the same in both sets go in the one the terminal is in.
  if (!drawsIn(drawn, alternate_)) setAlternate(body, drawn.alternate);
  for (std::size_t k = 0; k < count; ++k)
    shown_[static_cast<std::size_t>(changes[first + k].index)] = drawn;

  const int n = static_cast<int>(count);
  enum class Way { kWrite, kRepeat, kErase } way = Way::kWrite;
  if (n > 1) {
    // What it costs to get on to the next change of this row from where each way leaves
    // the cursor.
    const std::size_t glyph = Utf8Length(drawn.glyph);
    const std::size_t after = first + count;
    const bool moreOnRow = after < total && changes[after].index / pc::kColumns == row;
    const int next = moreOnRow ? changes[after].index % pc::kColumns : 0;
    const std::size_t fromEnd = moreOnRow ? CursorMoveLength(row, column + n, row, next) : 0;
    std::size_t best = glyph * count + fromEnd;
    // Only an ASCII character, not one sent in the alternate set, is repeated unless the
    // terminal repeats others too: many that take REP at all (tmux before 3.5 among them)
    // repeat nothing else.
    const bool beyondAscii = output_.repeatBeyondAscii && output_.unicode;
    const bool repeatable = (drawn.glyph < 0x80 || beyondAscii) && !alternate_;
    if (output_.repeat && repeatable && glyph + CsiLength(n - 1) + fromEnd < best) {
      best = glyph + CsiLength(n - 1) + fromEnd;
      way = Way::kRepeat;
    }
    if (output_.eraseCharacters && ErasedLooksSo(drawn) &&
        // The move is from this cell to the next one the row draws after the erase.
        // NOLINTNEXTLINE(readability-suspicious-call-argument)
        CsiLength(n) + (moreOnRow ? CursorMoveLength(row, column, row, next) : 0) < best)
      way = Way::kErase;
  }

  switch (way) {
    case Way::kWrite:
      for (std::size_t k = 0; k < count; ++k) AppendUtf8(body, drawn.glyph);
      break;
    case Way::kRepeat:
      AppendUtf8(body, drawn.glyph);
      AppendCsi(body, n - 1, 'b');
      break;
    case Way::kErase:
      AppendCsi(body, n, 'X');
      return;  // the cursor stays where the run starts
  }
  // At the terminal's last column the cursor waits to wrap; where it goes next is the
  // terminal's business, so it counts as unknown.
  cursorColumn_ = column + n < columns_ ? column + n : -1;
  // libvterm (the terminal inside Vim and Neovim) takes a repeat that stops short of the
  // last column as one that wrote there, and wraps the next character onto the next row;
  // the next change is reached by a move, which puts that right.
  if (way == Way::kRepeat && cursorColumn_ == columns_ - 1) cursorColumn_ = -1;
  if (cursorColumn_ < 0) cursorRow_ = -1;
}

void FrameRenderer::drawRuns(std::string& body, const Change* changes, std::size_t first,
                             std::size_t end) {
  std::size_t k = first;
  while (k < end) {
    // A run: neighbours on the row that the first one's pen draws alike.
    const Change& start = changes[k];
    const Pen pen = PenToDraw(start.look, pen_);
    const CellLook drawn{start.look.glyph, start.look.alternate, pen};
    std::size_t last = k + 1;
    while (last < end && changes[last].index == changes[last - 1].index + 1 &&
           LooksAlike(changes[last].look, drawn))
      ++last;
    drawRun(body, changes, drawn, k, last - k, end);
    k = last;
  }
}

bool FrameRenderer::erasable(const CellLook& look) const {
  return ErasedLooksSo(look) && (output_.backColourErase || look.pen.bg == PenColour{});
}

// Attributes that would show in the cleared cells go off first (and with them the ink,
// which a blank does not show). Where the terminal clears in its own background the pen
// takes that too, so that a terminal whose entry fails to tell that it clears in the present
// one shows the same.
Pen FrameRenderer::erasePen(const PenColour& ground) const {
  Pen pen = pen_;
  if (pen.underline || pen.reverse || pen.blink) pen = Pen{};
  pen.bg = output_.backColourErase ? ground : PenColour{};
  return pen;
}

CellLook FrameRenderer::erasedLook() const {
  return {U' ', false, pen_};
}

void FrameRenderer::setDrawState(const DrawState& s) {
  pen_ = s.pen;
  alternate_ = s.alternate;
  cursorRow_ = s.cursorRow;
  cursorColumn_ = s.cursorColumn;
}

void FrameRenderer::drawRow(std::string& body, const Change* changes, std::size_t first,
                            std::size_t end) {
  const int row = changes[first].index / pc::kColumns;
  // The first blank change, and how many blank changes of its ground there are.
  std::size_t from = end;
  int blanks = 0;
  for (std::size_t k = first; k < end; ++k) {
    const CellLook& look = changes[k].look;
    if (!erasable(look)) continue;
    if (from == end) from = k;
    if (look.pen.bg == changes[from].look.pen.bg) ++blanks;
  }
  if (blanks < kBlanksToTryRowClear) {
    drawRuns(body, changes, first, end);
    return;
  }
  const PenColour ground = changes[from].look.pen.bg;
  // A clear to the end of the line reaches the window beyond the screen too, where that
  // shows the border's black.
  if (columns_ > pc::kColumns && (output_.backColourErase ? ground : PenColour{}) != border_.bg) {
    drawRuns(body, changes, first, end);
    return;
  }
  const std::size_t rowStart = static_cast<std::size_t>(row) * pc::kColumns;
  std::array<CellLook, pc::kColumns> before{};
  std::copy_n(shown_.begin() + static_cast<std::ptrdiff_t>(rowStart), pc::kColumns, before.begin());
  const DrawState start = drawState();

  // Cleared: the changes before the first blank one, the clear, then every cell from there
  // on that does not look cleared (the unchanged ones as they were).
  rowTrial_.clear();
  drawRuns(rowTrial_, changes, first, from);
  const int column = changes[from].index % pc::kColumns;
  moveTo(rowTrial_, row, column);
  const Pen pen = erasePen(ground);
  AppendPenChange(rowTrial_, pen_, pen, lookRules_);
  pen_ = pen;
  rowTrial_ += kEraseToLineEnd;
  const CellLook erased = erasedLook();
  std::array<Change, pc::kColumns> rest{};
  std::size_t count = 0;
  std::size_t k = from;
  for (int c = column; c < pc::kColumns; ++c) {
    const int index = static_cast<int>(rowStart) + c;
    const CellLook& look = k < end && changes[k].index == index
                               ? changes[k++].look
                               : before[static_cast<std::size_t>(c)];
    if (!LooksAlike(look, erased)) rest[count++] = {index, look};
    shown_[static_cast<std::size_t>(index)] = erased;
  }
  drawRuns(rowTrial_, rest.data(), 0, count);

  // Against the changes drawn as they are.
  std::array<CellLook, pc::kColumns> cleared{};
  std::copy_n(shown_.begin() + static_cast<std::ptrdiff_t>(rowStart), pc::kColumns,
              cleared.begin());
  const DrawState afterClear = drawState();
  std::copy(before.begin(), before.end(), shown_.begin() + static_cast<std::ptrdiff_t>(rowStart));
  setDrawState(start);
  const std::size_t drawnFrom = body.size();
  drawRuns(body, changes, first, end);
  if (rowTrial_.size() < body.size() - drawnFrom) {
    body.resize(drawnFrom);
    body += rowTrial_;
    std::copy(cleared.begin(), cleared.end(),
              shown_.begin() + static_cast<std::ptrdiff_t>(rowStart));
    setDrawState(afterClear);
  }
}

void FrameRenderer::drawChanges(std::string& body, const Change* changes, std::size_t count) {
  std::size_t k = 0;
  while (k < count) {
    const int row = changes[k].index / pc::kColumns;
    std::size_t end = k + 1;
    while (end < count && changes[end].index / pc::kColumns == row) ++end;
    drawRow(body, changes, k, end);
    k = end;
  }
}

// The window cleared to the most common ground of the screen's blanks, and only what
// differs from that drawn, where that comes out shorter than the changes drawn.
void FrameRenderer::clearIfShorter(std::string& out, std::size_t drawnFrom,
                                   const DrawState& before) {
  target_ = shown_;
  const DrawState drawn = drawState();
  setDrawState(before);
  std::string& body = wholeTrial_;
  body.clear();
  const Pen pen = erasePen(CommonGround(target_, true));
  AppendPenChange(body, pen_, pen, lookRules_);
  pen_ = pen;
  body += kClearScreen;
  cursorRow_ = cursorColumn_ = -1;
  const CellLook erased = erasedLook();
  shown_.fill(erased);
  if ((columns_ > pc::kColumns || rows_ > pc::kRows) && erased.pen.bg != border_.bg) {
    if (output_.backColourErase) {
      eraseMargin(body);
    } else {
      fillMargin(body);
    }
  }
  std::size_t count = 0;
  for (std::size_t i = 0; i < target_.size(); ++i) {
    if (!LooksAlike(target_[i], erased)) changes_[count++] = {static_cast<int>(i), target_[i]};
  }
  // Nothing more is tried where the clear alone comes out longer.
  if (body.size() < out.size() - drawnFrom) drawChanges(body, changes_.data(), count);
  if (body.size() < out.size() - drawnFrom) {
    out.resize(drawnFrom);
    out += body;
    return;
  }
  shown_ = target_;
  setDrawState(drawn);
}

namespace {

// A colour as a number of 26 bits: its kind, then its index or its red, green and blue.
std::uint64_t ColourCode(const PenColour& c) {
  const std::uint64_t kind = static_cast<std::uint64_t>(c.kind) << 24;
  if (c.kind == PenColour::Kind::kIndexed) return kind | c.index;
  if (c.kind == PenColour::Kind::kRgb)
    return kind | (std::uint64_t{c.rgb.r} << 16) | (std::uint64_t{c.rgb.g} << 8) | c.rgb.b;
  return kind;
}

// What of a pen shows on a character of the given kind, as one number: two pens with
// the same number look the same there.
std::uint64_t SeenPart(const Pen& p, char32_t glyph) {
  const CellLook look{glyph, false, p};
  std::uint64_t seen = (std::uint64_t{p.reverse} << 52) | (std::uint64_t{p.underline} << 53) |
                       (std::uint64_t{p.blink} << 54);
  if (InkShows(look)) seen |= ColourCode(p.fg) | (std::uint64_t{p.bold} << 55);
  if (GroundShows(look)) seen |= ColourCode(p.bg) << 26;
  return seen;
}

}  // namespace

void FrameRenderer::workOutAttributeLooks(const pc::Video& video) {
  for (std::size_t attr = 0; attr < 256; ++attr) {
    const CellLook look = LookOf({'A', static_cast<std::uint8_t>(attr)}, video, lookRules_);
    attributeLooks_[attr] = {look.pen, look.glyph != U'A'};
  }
  // Each attribute's key on each kind of character: the first attribute that looks the
  // same there. An attribute that hides the character has keys of its own but on blanks.
  constexpr std::array<char32_t, 3> kGlyphs = {U' ', U'\u2588', U'A'};
  for (std::size_t kind = 0; kind < kGlyphs.size(); ++kind) {
    std::array<std::uint64_t, 256> seen{};
    for (std::size_t attr = 0; attr < 256; ++attr) {
      const AttributeLook& a = attributeLooks_[attr];
      seen[attr] = SeenPart(a.pen, kGlyphs[kind]);
      auto key = static_cast<std::uint16_t>(attr);
      if (a.hidesGlyph && kind != kBlank) {
        key = static_cast<std::uint16_t>(256 + attr);
      } else {
        for (std::size_t other = 0; other < attr; ++other) {
          if (seen[other] == seen[attr] && !(attributeLooks_[other].hidesGlyph && kind != kBlank)) {
            key = keys_[kind][other];
            break;
          }
        }
      }
      keys_[kind][attr] = key;
    }
  }
}

// A cell whose character shows the same as before and whose attribute has the same key
// looks unchanged; only the others need their look worked out.
bool FrameRenderer::looksUnchanged(pc::Cell before, pc::Cell now) const {
  const GlyphKind kind = glyphKinds_[now.ch];
  // A blank in the ink's colour takes its ground from its ink, which no key tells. Two
  // bytes look alike in one attribute only where their glyphs are equal in every part:
  // a full block sent as a blank is sent as the same character as a blank, yet shows
  // another ground.
  if (kind == kBlankInInk) return false;
  if (now.ch != before.ch && glyphs_.of(now.ch) != glyphs_.of(before.ch)) return false;
  const auto& keys = keys_[kind];
  return keys[now.attr] == keys[before.attr];
}

CellLook FrameRenderer::lookOf(pc::Cell cell, const pc::Video& video) const {
  const Glyph& glyph = glyphs_.of(cell.ch);
  // A blank in the ink's colour has a pen of its own, worked out where it is drawn.
  if (glyph.inkBlank) return LookOf(cell, video, lookRules_);
  const AttributeLook& a = attributeLooks_[cell.attr];
  if (a.hidesGlyph) return {U' ', false, a.pen};
  return {glyph.code, glyph.alternate, a.pen};
}

// The whole window cleared to the screen's most common ground (where a clear takes the
// present background), so that only the cells that differ from it are written; the
// window beyond the screen is made black.
void FrameRenderer::clearWhole(std::string& body, const pc::Video& video) {
  alternate_ = false;
  body += output_.leaveAlternate;
  body += kResetPen;
  pen_ = Pen{};
  Pen ground{};
  if (output_.backColourErase) {
    for (std::size_t i = 0; i < shown_.size(); ++i) shown_[i] = lookOf(video.cells[i], video);
    ground.bg = CommonGround(shown_);
  }
  AppendPenChange(body, pen_, ground, lookRules_);
  pen_ = ground;
  body += kClearScreen;
  cursorRow_ = cursorColumn_ = -1;
  shown_.fill(CellLook{U' ', false, ground});
  const bool margin = columns_ > pc::kColumns || rows_ > pc::kRows;
  if (!margin || border_ == ground) return;
  if (output_.backColourErase) {
    eraseMargin(body);
  } else {
    fillMargin(body);
  }
}

// Erases the window beyond the screen in the border's black.
void FrameRenderer::eraseMargin(std::string& body) {
  AppendPenChange(body, pen_, border_, lookRules_);
  pen_ = border_;
  if (columns_ > pc::kColumns) {
    for (int row = 0; row < pc::kRows; ++row) {
      AppendCursorMove(body, cursorRow_, cursorColumn_, row, pc::kColumns);
      cursorRow_ = row;
      cursorColumn_ = pc::kColumns;
      body += kEraseToLineEnd;
    }
  }
  if (rows_ > pc::kRows) {
    AppendCursorMove(body, cursorRow_, cursorColumn_, pc::kRows, 0);
    cursorRow_ = pc::kRows;
    cursorColumn_ = 0;
    body += kEraseBelow;
  }
}

// Where clearing leaves the terminal's own background, the window's cells beyond the
// screen are written as black blanks, as far as kPaintedColumns and kPaintedRows: a
// window of any larger size costs no more, and keeps its own background beyond them.
void FrameRenderer::fillMargin(std::string& body) {
  AppendPenChange(body, pen_, border_, lookRules_);
  pen_ = border_;
  const int columns = std::min(columns_, kPaintedColumns);
  const int rows = std::min(rows_, kPaintedRows);
  for (int row = 1; row <= rows; ++row) {
    const int from = row <= pc::kRows ? pc::kColumns + 1 : 1;
    if (from > columns) continue;
    AppendCursorMove(body, -1, -1, row - 1, from - 1);
    body.append(static_cast<std::size_t>(columns - from) + 1, ' ');
  }
  cursorRow_ = cursorColumn_ = -1;
}

void FrameRenderer::renderNotice(std::string& out) {
  // In the terminal's own colours: the notice is not part of the screen.
  std::string body = output_.leaveAlternate + kResetPen + kClearScreen;
  alternate_ = false;
  pen_ = Pen{};
  const auto lines = SmallTerminalNotice(columns_, rows_, tmuxStatusLine_);
  const int count = static_cast<int>(lines.size());
  const int top = rows_ > count ? (rows_ - count) / 2 : 0;
  for (int i = 0; i < count && top + i < rows_; ++i) {
    const auto& line = lines[static_cast<std::size_t>(i)];
    const int left = (columns_ - static_cast<int>(line.size())) / 2;
    AppendCursorMove(body, -1, -1, top + i, left);
    body += line;
  }
  cursorRow_ = cursorColumn_ = -1;
  beginFrame(out);
  out += body;
  endFrame(out);
}

std::uint16_t FrameRenderer::changedTerminalColours(const pc::Video& video) const {
  std::uint16_t changed = 0;
  for (std::uint8_t c = 0; c < 16; ++c) {
    if (EgaColour(video.palette[c]) != EgaColour(lastPalette_[c]))
      changed = static_cast<std::uint16_t>(changed | 1u << TerminalColourOf(c));
  }
  return changed;
}

// A look's ink where it shows and its ground where it shows, in its bright form where
// blink lights it.
std::uint16_t FrameRenderer::terminalColoursShown(const CellLook& look) const {
  const auto bit = [](const PenColour& c, int bright) -> unsigned {
    if (c.kind != PenColour::Kind::kIndexed || c.index >= 16) return 0;
    return 1u << (c.index | bright);
  };
  unsigned shown = 0;
  if (InkShows(look)) shown |= bit(look.pen.fg, 0);
  if (GroundShows(look))
    shown |= bit(look.pen.bg, lookRules_.blinkLightsBackground && look.pen.blink ? 8 : 0);
  return static_cast<std::uint16_t>(shown);
}

// Sets the terminal colour of each text colour whose register changed (all of them on a
// whole frame: the terminal may have had its own colours back meanwhile).
void FrameRenderer::setTerminalPalette(std::string& out, const pc::Video& video) const {
  for (std::uint8_t c = 0; c < 16; ++c) {
    if (!whole_ && video.palette[c] == lastPalette_[c]) continue;
    AppendPaletteColour(out, output_.palette, TerminalColourOf(c), EgaColour(video.palette[c]));
  }
}

void FrameRenderer::beginFrame(std::string& out) const {
  if (output_.synchronizedOutput) out += kBeginFrame;
}

void FrameRenderer::endFrame(std::string& out) const {
  if (output_.synchronizedOutput) out += kEndFrame;
}

void FrameRenderer::render(const pc::Video& video, std::string& out) {
  if (tooSmall()) {
    if (whole_) renderNotice(out);
    whole_ = false;
    return;
  }
  // While the palette and the blink switch stay as they were, a cell whose character and
  // attribute are unchanged still looks as the terminal shows it; only the others need
  // their look worked out. Where the terminal's own palette stands for the registers, a
  // register change recolours the terminal's colour and no cell.
  const bool terminalPalette = lookRules_.terminalPalette;
  const bool samePalette = video.palette == lastPalette_;
  const bool sameColours = !whole_ && (terminalPalette || samePalette) && video.blink == lastBlink_;
  if (sameColours && samePalette && video.cells == lastCells_) return;
  if (!sameColours) workOutAttributeLooks(video);
  // The frame goes straight into `out`; a frame that turns out to change nothing on the
  // screen is taken back out.
  const std::size_t start = out.size();
  beginFrame(out);
  const std::size_t bodyStart = out.size();
  if (terminalPalette) setTerminalPalette(out, video);
  // Where the palette code recolours only what is drawn after it, the cells shown in a
  // terminal colour that changed are drawn again, and no cell may be stepped over.
  const std::uint16_t stale = whole_ || !output_.paletteSparesDrawnCells || samePalette
                                  ? std::uint16_t{0}
                                  : changedTerminalColours(video);
  const bool skipUnchanged = sameColours && stale == 0;
  if (whole_) clearWhole(out, video);
  std::size_t count = 0;
  for (int row = 0; row < pc::kRows; ++row) {
    const int first = row * pc::kColumns;
    const auto from = static_cast<std::size_t>(first);
    if (skipUnchanged &&
        std::memcmp(&video.cells[from], &lastCells_[from], sizeof(pc::Cell) * pc::kColumns) == 0)
      continue;
    for (int chunk = first; chunk < first + pc::kColumns; chunk += kChunk) {
      // Eight cells at a time are stepped over while they are unchanged.
      const auto from8 = static_cast<std::size_t>(chunk);
      if (skipUnchanged && SameChunk(&video.cells[from8], &lastCells_[from8])) continue;
      for (int i = chunk; i < chunk + kChunk; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (skipUnchanged &&
            (video.cells[at] == lastCells_[at] || looksUnchanged(lastCells_[at], video.cells[at])))
          continue;
        const CellLook look = lookOf(video.cells[at], video);
        if (LooksAlike(look, shown_[at]) && (terminalColoursShown(shown_[at]) & stale) == 0)
          continue;
        changes_[count++] = {i, look};
      }
    }
  }
  const std::size_t drawnFrom = out.size();
  const DrawState before = drawState();
  drawChanges(out, changes_.data(), count);
  if (!whole_ && count >= kChangesToTryClear) clearIfShorter(out, drawnFrom, before);
  setAlternate(out, false);
  lastCells_ = video.cells;
  lastPalette_ = video.palette;
  lastBlink_ = video.blink;
  whole_ = false;
  if (out.size() == bodyStart) {
    out.resize(start);
    return;
  }
  endFrame(out);
}

}  // namespace zz::terminal
