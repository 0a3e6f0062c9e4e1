#pragma once
// The editors' input poll: one look at keyboard and mouse, at most one key reported.
// Clicks become keys through a click text; mouse motion becomes arrow keys.
#include <cstdint>
#include <string_view>

#include "mouse/mouse_services.h"
#include "pc/keys.h"

namespace zz::mouse {

// The modes of MotionSettings; any other value ignores motion too.
inline constexpr std::int16_t kMotionPrepare = -1;  // hide, confine and centre the pointer
inline constexpr std::int16_t kMotionIgnored = 0;
inline constexpr std::int16_t kMotionHorizontal = 1;
inline constexpr std::int16_t kMotionVertical = 2;
// Both axes: the one with the larger excess over its dead zone wins.
inline constexpr std::int16_t kMotionBoth = 3;

// The mouse motion record every caller passes, one for the whole run.
struct MotionSettings {
  std::int16_t mode = kMotionIgnored;
  std::int16_t sensH = 0;  // horizontal dead zone = 11 - sensH cells
  std::int16_t sensV = 0;  // vertical dead zone = 11 - sensV cells
};

// The click text of the colour selector and the gallery: a left click stands for Enter, a
// right click for Space, both buttons for Esc.
inline constexpr char kEditorClicks[] = {'/', pc::key::kEnter, '/', pc::key::kSpace,
                                         '/', pc::key::kEsc};
inline constexpr std::string_view kEditorClickKeys(kEditorClicks, sizeof kEditorClicks);

// One poll: the keystroke that was pending, else the key a click or the mouse motion stands
// for, else none. ClickKeys: the first character is the separator; fields 1, 2 and 3 after
// it are the keys a click of the left button, the right button and both buttons stand for
// (one character: that ordinary key; two: the extended key whose scan code is the second
// character's). The preparing call (mode -1 with a mouse) reads nothing and gives none.
pc::KeyStroke GetInput(MouseServices& mouse, std::int16_t mousePresent, std::string_view clickKeys,
                       MotionSettings& motion);

}  // namespace zz::mouse
