#pragma once
// The tables that live for the whole run and that every screen reads and changes.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/tables.h"
#include "mouse/input.h"
#include "screen/text_screen.h"

namespace zz::core {

struct GalleryEntry {
  std::string name;
  ColourScheme scheme;
};

// The colour selector's editing state: it survives a visit to the save prompt.
struct SelectorState {
  std::int16_t element = 1;             // 1 to 11
  std::int16_t f = 0, b = 0;            // the colour cursor: foreground column, background row
  std::int16_t entryF = 0, entryB = 0;  // the element's colours when the selector reached it
  std::int16_t prevF = 0, prevB = 0;    // where the cursor triangles were last drawn
};

// What the last configuration load found wrong (code 0: the load went well, or the file
// has been saved since, so that nothing is wrong with it any more).
struct LoadProblem {
  enum class Stage { kCreate, kRead };
  std::int16_t code = 0;
  int cause = 0;  // the system's own error behind the code (an errno value), 0 when none
  Stage stage = Stage::kRead;
  std::string fileName;
};

// MousePresent as State holds it and the list menu, the input poll and the mouse settings
// take it: -1 with a mouse, else 0. They tell an exact -1 (the roller, mouse motion, the
// mouse's sensitivity) from other non-zero values, so true is -1 here.
constexpr std::int16_t MousePresentFlag(bool present) {
  return present ? std::int16_t{-1} : std::int16_t{0};
}

struct State {
  ColourScheme currentScheme = kDefaultScheme;
  ColourScheme loadedScheme = kDefaultScheme;
  PaletteTable currentPalette = kDefaultPalette;
  PaletteTable defaultPalette = kDefaultPalette;
  std::vector<GalleryEntry> gallery;
  std::array<std::string, 8> previewLines;
  std::array<std::string, 2> helpLines;
  std::int16_t monitorType = 0;
  std::int16_t mousePresent = 0;
  char configNumber = '0';
  std::string configFileName = "QZ0.CFG";
  std::array<screen::RegionWord, screen::kScreenWords> savedScreen{};
  std::array<std::string, 3> menuItems;

  mouse::MotionSettings motion;
  SelectorState selector;
  LoadProblem lastLoad;
};

}  // namespace zz::core
