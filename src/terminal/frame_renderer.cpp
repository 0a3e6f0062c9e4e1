#include "terminal/frame_renderer.h"

#include "terminal/cp437.h"

namespace zz::terminal {

namespace {

constexpr const char* kBeginFrame = "\x1b[?2026h";
constexpr const char* kEndFrame = "\x1b[?2026l";
// With the default pen, so that the cells beyond the 80 x 25 screen show the terminal's
// own background.
constexpr const char* kClearAll = "\x1b[0m\x1b[2J";

// Unchanged cells shorter than this in UTF-8 are written again rather than stepped over.
constexpr std::size_t kCursorForwardLength = 4;

}  // namespace

std::array<std::string, 3> SmallTerminalNotice(int columns, int rows) {
  std::array<std::string, 3> lines = {
      "Terminal too small: " + std::to_string(columns) + " x " + std::to_string(rows),
      "ZURAZORE needs 80 x 25", "Please enlarge the window"};
  for (auto& line : lines) {
    if (static_cast<int>(line.size()) > columns)
      line.resize(static_cast<std::size_t>(columns > 0 ? columns : 0));
  }
  return lines;
}

void FrameRenderer::resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  whole_ = true;
}

void FrameRenderer::moveTo(std::string& body, int row, int column) {
  if (row == cursorRow_ && column == cursorColumn_) return;
  if (row == cursorRow_ && column > cursorColumn_) {
    const int gap = column - cursorColumn_;
    std::string again;
    bool samePen = true;
    for (int c = cursorColumn_; c < column && samePen; ++c) {
      const CellLook& look = shown_[static_cast<std::size_t>(pc::CellIndex(row + 1, c + 1))];
      samePen = look.pen == pen_;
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
  AppendPenChange(body, pen_, look.pen, depth_);
  pen_ = look.pen;
  AppendUtf8(body, look.glyph);
  shown_[static_cast<std::size_t>(index)] = look;
  // At the terminal's last column the cursor waits to wrap; where it goes next is the
  // terminal's business, so it counts as unknown.
  cursorColumn_ = column + 1 < columns_ ? column + 1 : -1;
  if (cursorColumn_ < 0) cursorRow_ = -1;
}

void FrameRenderer::workOutAttributeLooks(const pc::Video& video) {
  for (int attr = 0; attr < 256; ++attr) {
    const CellLook look = LookOf({'A', static_cast<std::uint8_t>(attr)}, video, depth_);
    attributeLooks_[static_cast<std::size_t>(attr)] = {look.pen, look.glyph != Cp437Glyph('A')};
  }
}

CellLook FrameRenderer::lookOf(pc::Cell cell) const {
  const AttributeLook& a = attributeLooks_[cell.attr];
  return {a.hidesGlyph ? U' ' : Cp437Glyph(cell.ch), a.pen};
}

void FrameRenderer::renderNotice(std::string& out) {
  std::string body = kClearAll;
  pen_ = Pen{};
  const auto lines = SmallTerminalNotice(columns_, rows_);
  const int top = rows_ > 3 ? (rows_ - 3) / 2 : 0;
  for (int i = 0; i < 3 && top + i < rows_; ++i) {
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
  if (whole_) {
    body = kClearAll;
    pen_ = Pen{};
    cursorRow_ = cursorColumn_ = -1;
  }
  for (int i = 0; i < pc::kCellCount; ++i) {
    const auto at = static_cast<std::size_t>(i);
    if (sameColours && video.cells[at] == lastCells_[at]) continue;
    const CellLook look = lookOf(video.cells[at]);
    if (!whole_ && look == shown_[at]) continue;
    put(body, i, look);
  }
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
