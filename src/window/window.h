#pragma once
// One framed text window: a frame in one of seven styles around an interior it fills
// with blanks, an optional title set into the top edge, an optional shadow and an
// optional explode effect. It only paints; it saves nothing of what lies beneath.
#include <cstdint>
#include <string>

#include "pc/machine.h"

namespace zz::window {

// The caller's variables for one window. DrawWindow resets the one-shot options title,
// shadow and explode after use, and replaces a box style outside 0 to 6 by 0.
struct WindowRequest {
  // The interior, both corners included; the frame lies one cell outside it.
  std::int16_t top = 0;
  std::int16_t left = 0;
  std::int16_t bottom = 0;
  std::int16_t right = 0;
  // 0 blank, 1 single, 2 double, 3 single horizontal with double vertical, 4 double
  // horizontal with single vertical, 5 half blocks, 6 the frame text.
  std::int16_t boxStyle = 1;
  std::string frameText;
  std::int16_t fg = 7;
  std::int16_t bg = 0;
  std::int16_t explode = 0;       // -1: grow from the centre
  std::int16_t shadow = 0;        // the shadow code
  std::int16_t titleColour = -1;  // -1: title in the window attribute, else its foreground
  std::string title;
};

void DrawWindow(pc::Machine& m, WindowRequest& w);

}  // namespace zz::window
