#pragma once
// The colour elements of QZ's screens, in the order and by the keys of the configuration
// file, and the tables of colours they make: a scheme of eleven elements and a palette.
#include <array>
#include <cstdint>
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

}  // namespace zz::core
