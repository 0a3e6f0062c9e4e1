#pragma once
// DrawWindow with a look at every rectangle it draws: the explode effect paints a growing
// series of frames, each over the last, and a watcher sees each one right after it is on
// the screen. The window alone is one rectangle.
#include <cstdint>
#include <functional>

#include "window/window.h"

namespace zz::window {

// An interior, both corners included, as drawn at one step.
struct FrameRect {
  std::int16_t top = 0;
  std::int16_t left = 0;
  std::int16_t bottom = 0;
  std::int16_t right = 0;
  friend bool operator==(const FrameRect&, const FrameRect&) = default;
};

using FrameWatcher = std::function<void(const FrameRect&)>;

void DrawWindow(pc::Machine& m, WindowRequest& w, const FrameWatcher& afterFrame);

}  // namespace zz::window
