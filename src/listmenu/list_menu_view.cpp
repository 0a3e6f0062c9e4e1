#include <algorithm>
#include <string>

#include "listmenu/list_menu_view.h"
#include "screen/strings/text_functions.h"
#include "screen/text_screen.h"
#include "window/window.h"

namespace zz::listmenu {

namespace {

using screen::MakeAttribute;
using screen::PrintAt;

constexpr char kUpArrow = 24;
constexpr char kDownArrow = 25;
constexpr char kGaugeFill = static_cast<char>(177);

std::int16_t I16(int v) {
  return static_cast<std::int16_t>(v);
}

int FloorDiv(int a, int b) {
  const int q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// "[0005]": the selected item number, zero-filled and cut to its last four digits.
void DrawPositionCounter(const MenuView& v) {
  const std::string digits = "000" + screen::IntToText(I16(v.selected()));
  const std::string text = "[" + std::string(screen::RightText(digits, 4)) + "]";
  PrintAt(v.m, text, I16(v.bottom + 1), I16(v.right - 6), v.counterAttr);
}

// "[Tags:  5]": the tag count right-aligned in three characters, ending in column right - 1.
void DrawTagCounter(const MenuView& v) {
  const std::string digits = "   " + screen::IntToText(v.args.tagCount);
  const std::string text = "[Tags:" + std::string(screen::RightText(digits, 3)) + "]";
  PrintAt(v.m, text, I16(v.bottom + 1), I16(v.right - static_cast<int>(text.size())),
          v.args.windowAttr);
}

void DrawItemLine(const MenuView& v, int line) {
  const ListMenuArgs& a = v.args;
  const int k = v.first + line - 1;
  if (k < 1 || k > v.n) return;
  const std::string padded =
      a.items[static_cast<std::size_t>(k - 1)] +
      std::string(static_cast<std::size_t>(std::max(a.width, std::int16_t{0})), ' ');
  const bool onCursor = line == v.cursor;
  std::int16_t attr = onCursor ? a.cursorAttr : a.itemAttr;
  if (IsTagged(a, k)) attr = onCursor ? a.taggedCursorAttr : a.taggedAttr;
  PrintAt(v.m, screen::LeftText(padded, a.width), I16(a.top + line - 1), a.left, attr);
}

// Filled from the top in proportion to the selected item, full on the last one. Without
// items there is nothing to measure and the gauge is left as it is.
void DrawGauge(const MenuView& v) {
  if (v.n == 0) return;
  const ListMenuArgs& a = v.args;
  const int filled = FloorDiv(v.trackLength() * v.selected(), v.n);
  const auto column = I16(v.right + 1);
  for (int row = a.top + 1; row <= a.top + filled; ++row) {
    PrintAt(v.m, std::string(1, kGaugeFill), I16(row), column, a.windowAttr);
  }
  for (int row = a.top + filled + 1; row <= a.top + v.trackLength(); ++row) {
    PrintAt(v.m, std::string(1, v.trackChar), I16(row), column, a.windowAttr);
  }
}

}  // namespace

bool IsTagged(const ListMenuArgs& args, int k) {
  return k >= 1 && static_cast<std::size_t>(k) <= args.tags.size() &&
         args.tags[static_cast<std::size_t>(k - 1)] != 0;
}

char TrackCharFor(std::int16_t boxStyle) {
  switch (boxStyle) {
    case 1:
    case 4:
      return static_cast<char>(179);
    case 2:
    case 3:
      return static_cast<char>(186);
    // The half-block frame's right side; every other style has a blank right side here.
    case 5:
      return static_cast<char>(222);
    default:
      return ' ';
  }
}

void DrawFrame(MenuView& v) {
  ListMenuArgs& a = v.args;
  window::WindowRequest w{a.top, a.left, I16(v.bottom), I16(v.right), a.boxStyle, std::string(),
                          v.fg,  v.bg,   a.explode,     a.shadow,     a.titleFg,  a.title};
  window::DrawWindow(v.m, w);
  a.boxStyle = w.boxStyle;
  a.explode = w.explode;
  a.shadow = w.shadow;
  a.title = w.title;
  if (a.showScrollBar == 0) return;
  const auto arrowAttr = MakeAttribute(std::max(v.fg, v.bg), std::min(v.fg, v.bg));
  const auto column = I16(v.right + 1);
  PrintAt(v.m, std::string(1, kUpArrow), a.top, column, arrowAttr);
  PrintAt(v.m, std::string(1, kDownArrow), I16(v.bottom), column, arrowAttr);
  PrintAt(v.m, std::string(1, kGaugeFill), I16(a.top + 1), column, a.windowAttr);
}

void Redraw(const MenuView& v) {
  const ListMenuArgs& a = v.args;
  // The position counter goes with the item lines, so a menu without lines shows none.
  if (a.showCounter != 0 && v.visible > 0) DrawPositionCounter(v);
  for (int line = 1; line <= v.visible; ++line) DrawItemLine(v, line);
  if (a.showScrollBar != 0) DrawGauge(v);
  if (a.maxTags > 1 && a.showCounter == 0) DrawTagCounter(v);
}

}  // namespace zz::listmenu
