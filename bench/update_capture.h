#pragma once
// One update of the screen as the program makes it: the video state when a key arrives,
// the state once the program waits for the next one, and the frame the renderer sent to
// go from the one to the other.
#include <cstddef>
#include <string>
#include <vector>

#include "core/program.h"
#include "pc/keys.h"
#include "pc/video.h"
#include "terminal/output/colour.h"

namespace zz::bench {

struct ScreenUpdate {
  pc::Video before;
  pc::Video after;
  std::string frame;
};

// Starts the program on `first`, hands it the `setup` keys one at each poll, then `key`,
// and returns the update that `key` made, presented at `depth`.
ScreenUpdate CaptureUpdate(core::Screen first, const std::vector<pc::KeyStroke>& setup,
                           pc::KeyStroke key, terminal::ColourDepth depth);

// The bytes of a frame without its synchronized-output brackets (ESC [ ? 2026 h and l).
std::size_t WithoutBrackets(const std::string& frame);

}  // namespace zz::bench
