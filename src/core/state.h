#pragma once
// The tables that live for the whole run and that every screen reads and changes. The
// tables that never change are constants of their own (tables.h), read where they are.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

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
  std::int16_t monitorType = 0;
  std::int16_t mousePresent = 0;
  char configNumber = '0';
  std::string configFileName = "QZ0.CFG";
  std::array<screen::RegionWord, screen::kScreenWords> savedScreen{};

  mouse::MotionSettings motion;
  SelectorState selector;
  LoadProblem lastLoad;
};

// Gallery entry `index` (0 to kGallerySize - 1). Entry 0 stands for the configuration in
// use: "Your " and ConfigFileName, with the colours its last load gave (LoadedScheme); the
// others are the built-in schemes.
GalleryEntry GalleryEntryAt(const State& s, std::size_t index);

}  // namespace zz::core
