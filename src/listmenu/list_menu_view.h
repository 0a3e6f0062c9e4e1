#pragma once
// The working values of one ListMenu call and the drawing done with them: the frame with
// its gauge arrows, the item lines, the gauge and the counters.
#include <cstdint>

#include "listmenu/list_menu.h"
#include "pc/machine.h"

namespace zz::listmenu {

struct MenuView {
  pc::Machine& m;
  ListMenuArgs& args;
  int n = 0;        // number of items
  int visible = 0;  // item lines shown, the interior height
  int right = 0;
  int bottom = 0;
  int first = 1;   // item on the first line
  int cursor = 1;  // the cursor's line, 1 to visible
  std::int16_t fg = 0;
  std::int16_t bg = 0;
  std::int16_t counterAttr = 0;
  char trackChar = ' ';

  int selected() const { return first + cursor - 1; }
  int trackLength() const { return visible - 2; }
};

// Whether item k (1-based) is tagged; items beyond the tag array count as untagged.
bool IsTagged(const ListMenuArgs& args, int k);

// The gauge track for a box style: the vertical side that DrawWindow draws on the right.
char TrackCharFor(std::int16_t boxStyle);

// The window, and with the gauge on, its arrows and the first fill cell.
void DrawFrame(MenuView& v);
// All visible item lines, the gauge and the counters.
void Redraw(const MenuView& v);

}  // namespace zz::listmenu
