#pragma once
// A road through every screen of the program, key by key: the main menu with moves, into
// the colour selector, its moves and element changes, the palette selector with a value
// changed and back, the save prompt, the main menu again, the gallery with its next
// scheme and back. Riding it gives, for each key, the screen before and after and the
// bytes the frame renderer sent for the change.
#include <cstddef>
#include <string>
#include <vector>

#include "pc/displays.h"
#include "pc/keys.h"
#include "pc/video.h"
#include "terminal/output/output_rules.h"

namespace zz::bench {

struct RoadStep {
  std::string name;
  pc::KeyStroke key;
  // A step in the palette selector, which only a display with palette registers has.
  bool paletteRegisters = false;
};

const std::vector<RoadStep>& Road();

struct RoadUpdate {
  const RoadStep* step = nullptr;
  pc::Video before;
  pc::Video after;
  // What the renderer sent, without synchronized-output brackets.
  std::size_t bytes = 0;
};

// Starts the program on the main menu of a machine with `display`, with a renderer that
// sends what `rules` allow, and hands it the road's keys, each once the screen is
// settled from the last; the palette selector's steps only where `display` has palette
// registers.
std::vector<RoadUpdate> RideRoad(const terminal::OutputRules& rules, pc::Display display);

}  // namespace zz::bench
