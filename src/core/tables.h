#pragma once
// The built-in tables: the default scheme and palette, the gallery of predefined schemes,
// the preview's sample lines, the selector's help lines and the main menu's items.
#include <array>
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
// The built-in gallery, entry 1 first ("Your Colors", whose scheme is replaced by the
// loaded configuration's).
std::span<const BuiltInGalleryEntry> BuiltInGallery();

extern const std::array<std::string_view, 8> kPreviewLines;
extern const std::array<std::string_view, 2> kMouseHelpLines;
extern const std::array<std::string_view, 2> kKeyboardHelpLines;
extern const std::array<std::string_view, 3> kMainMenuItems;

}  // namespace zz::core
