#include "window/window.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "pc/attributes.h"
#include "screen/text_screen.h"
#include "window/window_steps.h"

namespace zz::window {

namespace {

using screen::MakeAttribute;
using screen::PrintAt;

constexpr std::int16_t kFrameTextStyle = 6;
constexpr char kShadowChar = static_cast<char>(176);

std::int16_t I16(int v) {
  return static_cast<std::int16_t>(v);
}
char Ch(int code) {
  return static_cast<char>(code);
}

// The three lines of a frame style for an interior of the given width.
struct FrameLines {
  std::string top;
  std::string middle;
  std::string bottom;
};

struct StyleChars {
  int topLeft, topFill, topRight, sideLeft, sideRight, bottomLeft, bottomFill, bottomRight;
};

// Styles 0 to 5; 3 and 4 pair single and double lines the other way round from DrawBox.
constexpr StyleChars kStyles[] = {
    {32, 32, 32, 32, 32, 32, 32, 32},         {218, 196, 191, 179, 179, 192, 196, 217},
    {201, 205, 187, 186, 186, 200, 205, 188}, {214, 196, 183, 186, 186, 211, 196, 189},
    {213, 205, 184, 179, 179, 212, 205, 190}, {220, 220, 220, 221, 222, 223, 223, 223},
};

FrameLines BuildLines(std::int16_t style, std::string_view frameText, int width) {
  const auto w = static_cast<std::size_t>(std::max(width, 0));
  const std::string blanks(w, ' ');
  if (style == kFrameTextStyle) {
    // The whole frame text stands at both ends; its first character fills the edges. An
    // empty frame text has no frame of its own: it is drawn as a blank one.
    const std::string ends = frameText.empty() ? std::string(" ") : std::string(frameText);
    const std::string edge = ends + std::string(w, ends.front()) + ends;
    return {edge, ends + blanks + ends, edge};
  }
  const StyleChars& s = kStyles[style];
  return {Ch(s.topLeft) + std::string(w, Ch(s.topFill)) + Ch(s.topRight),
          Ch(s.sideLeft) + blanks + Ch(s.sideRight),
          Ch(s.bottomLeft) + std::string(w, Ch(s.bottomFill)) + Ch(s.bottomRight)};
}

class WindowPainter {
 public:
  WindowPainter(pc::Machine& m, const WindowRequest& w)
      : m_(m), w_(w), attr_(MakeAttribute(w.fg, w.bg)) {}

  // One frame with title and shadow around the interior r.
  void Frame(const FrameRect& r) {
    const int width = r.right - r.left + 1;
    FrameLines lines = BuildLines(w_.boxStyle, w_.frameText, width);
    const bool textFrame = w_.boxStyle == kFrameTextStyle;
    const int titlePos = textFrame ? 3 : 2;
    const int titleLength = static_cast<int>(w_.title.size());
    if (titleLength > 0 && titleLength <= static_cast<int>(lines.top.size()) - titlePos - 3) {
      const std::string bracketed = (textFrame ? " " : "[") + w_.title + (textFrame ? " " : "]");
      lines.top.replace(static_cast<std::size_t>(titlePos - 1), bracketed.size(), bracketed);
      if (w_.titleColour != -1) titleFlagged_ = true;
    }
    const auto column = I16(r.left - 1);
    PrintAt(m_, lines.top, I16(r.top - 1), column, attr_);
    if (titleFlagged_) {
      PrintAt(m_, w_.title, I16(r.top - 1), I16(r.left - 1 + titlePos),
              MakeAttribute(w_.titleColour, w_.bg));
    }
    for (int row = r.top; row <= r.bottom; ++row) {
      PrintAt(m_, lines.middle, I16(row), column, attr_);
    }
    PrintAt(m_, lines.bottom, I16(r.bottom + 1), column, attr_);
    if (w_.shadow != 0) Shadow(r);
  }

 private:
  // The frame moved two columns sideways and one row down, less what the frame covers.
  void Shadow(const FrameRect& r) {
    const int code = w_.shadow;
    const bool rightSide = code < -2 || code > 255;
    const int sideColumn = rightSide ? r.right + 2 : r.left - 3;
    const int stripStart = rightSide ? r.left + 1 : r.left - 2;
    const int shadowRow = r.bottom + 2;
    if (code < 0) {
      std::int16_t attr = pc::kDarkGreyOnBlack;
      if (code == -1 || (code < -2 && code % 2 != 0)) attr = pc::kBlackOnBlack;
      screen::PaintRegion(m_, r.top, I16(sideColumn), I16(shadowRow), I16(sideColumn + 1), attr);
      const int stripEnd = rightSide ? r.right + 3 : r.right - 1;
      screen::PaintRegion(m_, I16(shadowRow), I16(stripStart), I16(shadowRow), I16(stripEnd), attr);
      return;
    }
    const auto attr = I16(code & 255);
    const std::string side(2, kShadowChar);
    for (int row = r.top; row <= shadowRow; ++row) {
      PrintAt(m_, side, I16(row), I16(sideColumn), attr);
    }
    const std::string strip(static_cast<std::size_t>(std::max(r.right - r.left + 3, 0)),
                            kShadowChar);
    PrintAt(m_, strip, I16(shadowRow), I16(stripStart), attr);
  }

  pc::Machine& m_;
  const WindowRequest& w_;
  const std::int16_t attr_;
  // Once the title has had its own colour it keeps it for the rest of the call.
  bool titleFlagged_ = false;
};

// The explode: from the centre the side edges move 3 columns and the top and bottom
// 1 row per step until they reach the requested ones; every step is a whole frame.
void Explode(WindowPainter& painter, const WindowRequest& w, const FrameWatcher& afterFrame) {
  // Kept at 0 or more, so that an inverted rectangle cannot keep the loop going.
  const int halfWidth = std::max((w.right - w.left + 1) / 2, 0);
  const int halfHeight = std::max((w.bottom - w.top + 1) / 2, 0);
  int left = w.left + halfWidth;
  int right = w.right - halfWidth;
  int top = w.top + halfHeight;
  int bottom = w.bottom - halfHeight;
  do {
    if (left > w.left) left = std::max(left - 3, static_cast<int>(w.left));
    if (right < w.right) right = std::min(right + 3, static_cast<int>(w.right));
    if (top > w.top) --top;
    if (bottom < w.bottom) ++bottom;
    const FrameRect r{I16(top), I16(left), I16(bottom), I16(right)};
    painter.Frame(r);
    if (afterFrame) afterFrame(r);
  } while (left != w.left || right != w.right || top != w.top || bottom != w.bottom);
}

}  // namespace

void DrawWindow(pc::Machine& m, WindowRequest& w, const FrameWatcher& afterFrame) {
  if (w.boxStyle < 0 || w.boxStyle > kFrameTextStyle) w.boxStyle = 0;
  WindowPainter painter(m, w);
  if (w.explode == -1) {
    Explode(painter, w, afterFrame);
  } else {
    const FrameRect r{w.top, w.left, w.bottom, w.right};
    painter.Frame(r);
    if (afterFrame) afterFrame(r);
  }
  w.title.clear();
  w.shadow = 0;
  w.explode = 0;
}

void DrawWindow(pc::Machine& m, WindowRequest& w) {
  DrawWindow(m, w, FrameWatcher{});
}

}  // namespace zz::window
