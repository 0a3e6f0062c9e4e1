#pragma once
// The program's screens as a user recognises them, for the end-to-end tests. A screen
// that joins the program gets its own recogniser here.
#include <string>

#include "support/vterm_screen.h"

namespace zz::e2e {

inline constexpr const char* kMenuItems[] = {"Your Color Choices", "Predefined Colors",
                                             "Quit ZURAZORE <Esc>"};

// The main menu with the given configuration file number.
inline bool ShowsMainMenu(const testing::EmulatedTerminal& s, char number = '0') {
  return s.text(2, 26, 29) == "QZ 2.0 Configuration Program " &&
         s.text(4, 26, 27) == std::string("Configuration File: QZ") + number + ".CFG" &&
         s.find(6, "Select Option") > 0 && s.text(7, 31, 18) == kMenuItems[0] &&
         s.text(8, 31, 17) == kMenuItems[1] && s.text(9, 31, 19) == kMenuItems[2];
}

// The main menu item (1 to 3) in the highlight: its line stands out from the frame beside
// it, in colour or in reverse video. 0 when no line does.
inline int HighlightedItem(const testing::EmulatedTerminal& s) {
  int found = 0;
  for (int item = 1; item <= 3; ++item) {
    const auto line = s.cell(6 + item, 31);
    const auto frame = s.cell(6 + item, 30);
    const bool differs =
        !line.bg.rgbIs(frame.bg.r, frame.bg.g, frame.bg.b) || line.reverse != frame.reverse;
    if (differs) {
      if (found != 0) return 0;
      found = item;
    }
  }
  return found;
}

// The colour selector: the patch of "QZ" cells from row 3, column 2, under its title.
inline bool ShowsColourSelector(const testing::EmulatedTerminal& s) {
  return s.find(1, "Color Selector") > 0 && s.text(3, 2, 2) == "QZ" && s.text(18, 47, 2) == "QZ";
}

// The palette selector, opened with P from the colour selector.
inline bool ShowsPaletteSelector(const testing::EmulatedTerminal& s) {
  return s.text(1, 22, 39) == "ZURAZORE EGA/VGA Color Palette Selector";
}

// The save prompt over the colour selector, for QZ0.CFG.
inline bool ShowsSavePrompt(const testing::EmulatedTerminal& s) {
  return s.find(8, "Save QZ0.CFG (Y/N/Oops)") > 0;
}

// The colour gallery, opened with P from the main menu.
inline bool ShowsGallery(const testing::EmulatedTerminal& s) {
  return s.find(1, "QZ Color Gallery") > 0 && s.find(3, "Gallery Selection: ") > 0;
}

inline bool MenuWithHighlightOn(const testing::EmulatedTerminal& s, int item) {
  return ShowsMainMenu(s) && HighlightedItem(s) == item;
}

}  // namespace zz::e2e
