#pragma once
// The tables that live for the whole run and that every screen reads and changes.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/config/configuration_file.h"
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
