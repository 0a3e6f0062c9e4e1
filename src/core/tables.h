#pragma once
// The colour elements of QZ's screens and the built-in tables: the default scheme and
// palette, the gallery of predefined schemes, the preview's sample lines, the selector's
// help lines and the main menu's items.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace zz::core {

inline constexpr int kElementCount = 11;

struct ColourElement {
  std::int16_t fg = 0;
  std::int16_t bg = 0;
  friend bool operator==(const ColourElement&, const ColourElement&) = default;
};

// The eleven elements in their fixed order: index 0 is element 1.
using ColourScheme = std::array<ColourElement, kElementCount>;
// Index = text colour and palette register 0 to 15; meaningful values 0 to 63.
using PaletteTable = std::array<std::int16_t, 16>;

enum Element : int {
  kBackgroundColor = 1,
  kWindowColor,
  kWindowTextColor,
  kWindowCursorColor,
  kTaggedItemColor,
  kTaggedCursorColor,
  kEditFieldColor,
  kHelpLineColor,
  kPromptWindowColor,
  kPromptEditColor,
  kInfoWindowColor,
};

// The configuration key of element 1 to 11.
std::string_view ElementKey(int element);
inline const ColourElement& ElementOf(const ColourScheme& s, int element) {
  return s[static_cast<std::size_t>(element - 1)];
}
inline ColourElement& ElementOf(ColourScheme& s, int element) {
  return s[static_cast<std::size_t>(element - 1)];
}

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
