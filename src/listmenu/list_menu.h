#pragma once
// The general framed pick list: items one per line, a highlighted cursor line moved with
// the cursor keys or the mouse roller, optional tagging, an optional scroll gauge and
// counters. It draws, runs its own input loop and returns the key that ended it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "mouse/mouse_services.h"
#include "pc/attributes.h"

namespace zz::listmenu {

// The caller's variables; ListMenu reads them and writes its results into them.
struct ListMenuArgs {
  std::int16_t mousePresent = 0;   // non-zero: clicks; exactly -1: also the roller
  std::vector<std::string> items;  // items[0] is item 1
  std::vector<std::int16_t> tags;  // one per item; non-zero = tagged (written -1 / 0)
  std::int16_t maxTags = 0;        // 0 no tagging, n > 0 at most n, -1 any number
  std::int16_t tagCount = 0;
  std::int16_t top = 1;
  std::int16_t left = 1;
  std::int16_t width = 1;
  std::int16_t height = 1;
  std::int16_t boxStyle = 1;
  std::int16_t windowAttr = pc::kGreyOnBlack;
  std::int16_t itemAttr = pc::kGreyOnBlack;
  std::int16_t cursorAttr = pc::kBlackOnGrey;
  std::int16_t taggedAttr = pc::kGreyOnBlack;
  std::int16_t taggedCursorAttr = pc::kBlackOnGrey;
  std::int16_t explode = 0;
  std::int16_t shadow = 0;
  std::int16_t titleFg = -1;
  std::string title;
  std::string exitKey;                     // out: the key text that ended the menu, upper-cased
  std::string exitKeys;                    // extended keys listed as character 0 + scan code
  std::string buttonKeys;                  // left, right, both: fields split at character 255
  std::array<std::int16_t, 2> position{};  // first item shown (0: top), cursor line
  std::int16_t mode = 0;                   // 0 normal; 1 draw and return; other: end at tag limit
  std::int16_t limitBg = 0;
  std::int16_t showCounter = 0;
  std::int16_t showScrollBar = 0;
};

void ListMenu(mouse::MouseServices& mouse, ListMenuArgs& args);

}  // namespace zz::listmenu
