#pragma once
// The palette selector beside the preview, as the colour selector and the gallery both
// show it after P: the selector on the cleared left part and the bottom rows, the preview
// kept beside it but for its help line on row 23. Only the registers' values differ.
#include <array>
#include <cstdio>
#include <string>

namespace zz::testing {

inline std::string PaletteBesidePreview(const std::array<int, 16>& values) {
  // The preview's part of each of the sixteen rows of registers, from column 40 on.
  constexpr std::array<const char*, 16> kPreview = {
      "             │Std. Cursor Colors  │", "             │Zoltie, Olan, Tavvie│",
      "             │Quillon, Pim, Ilse, │", "             │& Vanto.  Thank you.│",
      "             │Tagged Tomas Vendle │", "             │Edited Field Colors │",
      "             │Cursor AND Tagged   │", "             │Blitzwerk did this. │",
      "             └────────────────────┘", "             Made in the Shade",
      "             ┌[Prompt Window]─────┐", "             │Prompt Input Field  │",
      "             └────────────────────┘", "",
      "             ┌[Info Window]───────┐", "             │Informational Text  │"};
  std::string picture =
      "\n"
      "                     ZURAZORE EGA/VGA Color Palette Selector\n"
      "\n"
      "                                                        Background Colors\n"
      "  ┌─────────────────────────────────────┐             ┌[QZ Window]─────────┐\n";
  for (std::size_t i = 0; i < values.size(); ++i) {
    char numbers[128];
    std::snprintf(numbers, sizeof numbers, "%2zu │  ████████████████████  │ %3d │", i, values[i]);
    picture += std::string("  ") + (i == 0 ? "╞══►" : "│   ") + numbers + kPreview[i] + "\n";
  }
  picture +=
      "  └─────────────────────────────────────┘             └────────────────────┘\n"
      "\n"
      "\n"
      " Use ↑↓ keys to select color,  ←→ keys to change palette, press <Esc> when done\n"
      " R = restore color   ^R = restore all   D = restore default   ^D = all defaults\n";
  return picture;
}

}  // namespace zz::testing
