/*
 * Defines the constant colours and texts that the screens read. The default scheme and the gallery
 * share one constant, so they cannot drift apart. Several tables are tied to code elsewhere by
 * their order or their text widths, so a change here can need one there.
 */
#include "core/tables.h"

namespace zz::core {

namespace {

using E = ColourElement;

// The colours QZ comes with; the predefined "Rue's Favorite" is the same scheme.
constexpr ColourScheme kBuiltInDefault = {E{11, 8}, {15, 8}, {11, 8}, {0, 11}, {11, 4}, {3, 14},
                                          {14, 8},  {15, 8}, {0, 11}, {1, 11}, {12, 11}};

// Entry 1 is the loaded configuration; the names of the predefined schemes follow, each
// scheme as foreground/background of elements 1 to 11.
// clang-format off
const std::array<BuiltInGalleryEntry, kGallerySize> kGallery = {{
    {"Your Colors", kBuiltInDefault},
    {"Rue's Favorite", kBuiltInDefault},
    {"Zoltie's Favorites",
     {E{11, 1}, {14, 9}, {14, 9}, {15, 0}, {0, 3}, {15, 6}, {4, 14}, {15, 9}, {14, 4}, {15, 4}, {0, 7}}},
    {"Olan's Favorites",
     {E{0, 8}, {1, 9}, {15, 9}, {15, 1}, {9, 15}, {15, 8}, {15, 0}, {15, 13}, {0, 13}, {0, 13}, {4, 14}}},
    {"Tavvie's Favorites",
     {E{11, 8}, {14, 5}, {1, 7}, {1, 15}, {11, 9}, {11, 1}, {14, 1}, {3, 8}, {1, 7}, {11, 7}, {15, 1}}},
    {"Quillon's Favorites",
     {E{14, 5}, {12, 0}, {3, 0}, {0, 3}, {0, 10}, {15, 12}, {8, 15}, {11, 5}, {15, 2}, {0, 2}, {11, 12}}},
    {"Teodris' Favorites",
     {E{0, 3}, {15, 8}, {15, 12}, {14, 9}, {1, 3}, {14, 1}, {0, 6}, {0, 7}, {0, 14}, {4, 14}, {15, 8}}},
    {"Ilse's Favorites",
     {E{15, 1}, {0, 7}, {1, 7}, {7, 1}, {3, 1}, {11, 1}, {3, 0}, {11, 1}, {11, 1}, {15, 1}, {0, 3}}},
    {"Vanto's Favorites",
     {E{14, 1}, {9, 15}, {14, 9}, {9, 10}, {10, 1}, {9, 14}, {1, 15}, {10, 9}, {0, 9}, {12, 15}, {1, 15}}},
    {"Dr. Kip's Mononucleosis",
     {E{0, 7}, {15, 0}, {7, 8}, {8, 15}, {8, 7}, {0, 15}, {0, 7}, {0, 15}, {0, 15}, {0, 15}, {0, 15}}},
}};
// clang-format on

}  // namespace

// A copy of the constant that gallery entry "Rue's Favorite" also uses; changing that constant
// changes both.
const ColourScheme kDefaultScheme = kBuiltInDefault;

// The position is the register number: ApplyPalette puts 20 into register 6 and 56 into register
// 8.
const PaletteTable kDefaultPalette = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// The span refers to the table itself, which lasts for the whole run. Its index 0 holds a
// placeholder: GalleryEntryAt answers that index from the state instead.
std::span<const BuiltInGalleryEntry, kGallerySize> BuiltInGallery() {
  return kGallery;
}

// Each line is padded with blanks to 20 characters, so the sample text has an even right edge;
// keep that width when changing one.
const std::array<std::string_view, 8> kPreviewLines = {
    "Std. Cursor Colors  ", "Zoltie, Olan, Tavvie", "Quillon, Pim, Ilse, ", "& Vanto.  Thank you.",
    "Tagged Tomas Vendle ", "Edited Field Colors ", "Cursor AND Tagged   ", "Blitzwerk did this. ",
};

// The second line has 80 characters and fills a row completely, so it has no room for a longer
// wording.
const std::array<std::string_view, 2> kMouseHelpLines = {
    "Use cursor pad keys  or roll mouse to move color cursor around color patch then",
    "<Sp>|Right=Next Element <Enter>|Left=Chg Color/Next Element <Esc>|Both=Exit/Save",
};

const std::array<std::string_view, 2> kKeyboardHelpLines = {
    "Use Up/Down/Right/Left/PgUp/PgDn/Home/End keys  to move around color patch then",
    "<Sp>=NoChange/Next Element  <Enter>=Change Color/Next Element   <Esc>=Exit/Save",
};

// The order is fixed by RunMainMenu, which picks the next screen by item number, and the menu's
// width of 19 is that of the longest text.
const std::array<std::string_view, 3> kMainMenuItems = {"Your Color Choices", "Predefined Colors",
                                                        "Quit ZURAZORE <Esc>"};

// Both sets have two lines, so a caller can draw either in the same rows. Any value but 0 counts
// as a mouse here, not just -1.
const std::array<std::string_view, 2>& HelpLinesFor(std::int16_t mousePresent) {
  return mousePresent != 0 ? kMouseHelpLines : kKeyboardHelpLines;
}

}  // namespace zz::core
