#pragma once
// The built-in tables: the default scheme and palette, the gallery of predefined schemes,
// the preview's sample lines, the selector's help lines and the main menu's items.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/config/colour_scheme.h"

namespace zz::core {

extern const ColourScheme kDefaultScheme;
extern const PaletteTable kDefaultPalette;

struct BuiltInGalleryEntry {
  std::string_view name;
  ColourScheme scheme;
};
inline constexpr std::size_t kGallerySize = 10;
// The built-in gallery, entry 1 first ("Your Colors", which stands for the configuration in
// use: GalleryEntryAt in state.h names it and gives it the loaded colours).
std::span<const BuiltInGalleryEntry, kGallerySize> BuiltInGallery();

extern const std::array<std::string_view, 8> kPreviewLines;
extern const std::array<std::string_view, 2> kMouseHelpLines;
extern const std::array<std::string_view, 2> kKeyboardHelpLines;
extern const std::array<std::string_view, 3> kMainMenuItems;

// The colour selector's help lines: those that name the mouse where there is one
// (mousePresent not 0).
const std::array<std::string_view, 2>& HelpLinesFor(std::int16_t mousePresent);

}  // namespace zz::core
