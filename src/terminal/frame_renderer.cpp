#include "terminal/frame_renderer.h"

#include "terminal/cp437.h"

namespace zz::terminal {

namespace {

constexpr const char* kBeginFrame = "\x1b[?2026h";
constexpr const char* kEndFrame = "\x1b[?2026l";
constexpr const char* kResetPen = "\x1b[0m";
constexpr const char* kClearScreen = "\x1b[2J";

// Unchanged cells shorter than this in UTF-8 are written again rather than stepped over.
constexpr std::size_t kCursorForwardLength = 4;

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

}  // namespace

std::vector<std::string> SmallTerminalNotice(int columns, int rows, bool insideTmux) {
  std::vector<std::string> lines = {
      "Terminal too small: " + std::to_string(columns) + " x " + std::to_string(rows),
      "ZURAZORE needs 80 x 25", "Please enlarge the window"};
  if (insideTmux) {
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
  lookRules_.glyphs = &glyphs_;
}

void FrameRenderer::resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  whole_ = true;
}

void FrameRenderer::setAlternate(std::string& body, bool on) {
  if (alternate_ == on) return;
  body += on ? output_.enterAlternate : output_.leaveAlternate;
  alternate_ = on;
}

void FrameRenderer::moveTo(std::string& body, int row, int column) {
  if (row == cursorRow_ && column == cursorColumn_) return;
  if (row == cursorRow_ && column > cursorColumn_) {
    const int gap = column - cursorColumn_;
    std::string again;
    bool samePen = true;
    for (int c = cursorColumn_; c < column && samePen; ++c) {
      const CellLook& look = shown_[static_cast<std::size_t>(pc::CellIndex(row + 1, c + 1))];
      samePen = look.pen == pen_ && look.alternate == alternate_;
      AppendUtf8(again, look.glyph);
    }
    if (samePen && again.size() < kCursorForwardLength) {
      body += again;
    } else {
      body += "\x1b[" + (gap > 1 ? std::to_string(gap) : std::string()) + "C";
    }
  } else {
    body += "\x1b[" + std::to_string(row + 1);
    if (column > 0) body += ";" + std::to_string(column + 1);
    body += "H";
  }
  cursorRow_ = row;
  cursorColumn_ = column;
}

void FrameRenderer::put(std::string& body, int index, const CellLook& look) {
  const int row = index / pc::kColumns;
  const int column = index % pc::kColumns;
  moveTo(body, row, column);
  AppendPenChange(body, pen_, look.pen, output_.depth);
  pen_ = look.pen;
  setAlternate(body, look.alternate);
  AppendUtf8(body, look.glyph);
  shown_[static_cast<std::size_t>(index)] = look;
  // At the terminal's last column the cursor waits to wrap; where it goes next is the
  // terminal's business, so it counts as unknown.
  cursorColumn_ = column + 1 < columns_ ? column + 1 : -1;
  if (cursorColumn_ < 0) cursorRow_ = -1;
}

void FrameRenderer::workOutAttributeLooks(const pc::Video& video) {
  for (int attr = 0; attr < 256; ++attr) {
    const CellLook look = LookOf({'A', static_cast<std::uint8_t>(attr)}, video, lookRules_);
    attributeLooks_[static_cast<std::size_t>(attr)] = {look.pen, look.glyph != U'A'};
  }
}

CellLook FrameRenderer::lookOf(pc::Cell cell, const pc::Video& video) const {
  const Glyph& glyph = glyphs_.of(cell.ch);
  // A blank in the ink's colour has a pen of its own, worked out where it is drawn.
  if (glyph.inkBlank) return LookOf(cell, video, lookRules_);
  const AttributeLook& a = attributeLooks_[cell.attr];
  if (a.hidesGlyph) return {U' ', false, a.pen};
  return {glyph.code, glyph.alternate, a.pen};
}

// The whole window cleared to the black ground; where a clear does not take the present
// background, the window's cells beyond the screen are written as black blanks.
void FrameRenderer::clearWhole(std::string& body) {
  alternate_ = false;
  body += output_.leaveAlternate;
  body += kResetPen;
  pen_ = Pen{};
  const bool margin = columns_ > pc::kColumns || rows_ > pc::kRows;
  if (margin && output_.backColourErase) {
    AppendPenChange(body, pen_, border_, output_.depth);
    pen_ = border_;
  }
  body += kClearScreen;
  cursorRow_ = cursorColumn_ = -1;
  if (margin && !output_.backColourErase) fillMargin(body);
}

void FrameRenderer::fillMargin(std::string& body) {
  if (border_ == Pen{}) return;
  AppendPenChange(body, pen_, border_, output_.depth);
  pen_ = border_;
  for (int row = 1; row <= rows_; ++row) {
    const int from = row <= pc::kRows ? pc::kColumns + 1 : 1;
    if (from > columns_) continue;
    body += "\x1b[" + std::to_string(row) + ";" + std::to_string(from) + "H";
    body.append(static_cast<std::size_t>(columns_ - from + 1), ' ');
  }
  cursorRow_ = cursorColumn_ = -1;
}

void FrameRenderer::renderNotice(std::string& out) {
  // In the terminal's own colours: the notice is not part of the screen.
  std::string body = output_.leaveAlternate + kResetPen + kClearScreen;
  alternate_ = false;
  pen_ = Pen{};
  const auto lines = SmallTerminalNotice(columns_, rows_, output_.insideTmux);
  const int count = static_cast<int>(lines.size());
  const int top = rows_ > count ? (rows_ - count) / 2 : 0;
  for (int i = 0; i < count && top + i < rows_; ++i) {
    const auto& line = lines[static_cast<std::size_t>(i)];
    const int left = (columns_ - static_cast<int>(line.size())) / 2;
    body += "\x1b[" + std::to_string(top + i + 1) + ";" + std::to_string(left + 1) + "H" + line;
  }
  cursorRow_ = cursorColumn_ = -1;
  out += kBeginFrame;
  out += body;
  out += kEndFrame;
}

void FrameRenderer::render(const pc::Video& video, std::string& out) {
  if (tooSmall()) {
    if (whole_) renderNotice(out);
    whole_ = false;
    return;
  }
  // While the palette and the blink switch stay as they were, a cell whose character and
  // attribute are unchanged still looks as the terminal shows it; only the others need
  // their look worked out.
  const bool sameColours = !whole_ && video.palette == lastPalette_ && video.blink == lastBlink_;
  if (sameColours && video.cells == lastCells_) return;
  if (!sameColours) workOutAttributeLooks(video);
  std::string body;
  if (whole_) clearWhole(body);
  for (int i = 0; i < pc::kCellCount; ++i) {
    const auto at = static_cast<std::size_t>(i);
    if (sameColours && video.cells[at] == lastCells_[at]) continue;
    const CellLook look = lookOf(video.cells[at], video);
    if (!whole_ && look == shown_[at]) continue;
    put(body, i, look);
  }
  setAlternate(body, false);
  lastCells_ = video.cells;
  lastPalette_ = video.palette;
  lastBlink_ = video.blink;
  whole_ = false;
  if (body.empty()) return;
  out += kBeginFrame;
  out += body;
  out += kEndFrame;
}

}  // namespace zz::terminal
