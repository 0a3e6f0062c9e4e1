#pragma once
// The codes that set the terminal's own sixteen colours, where they stand for the PC's
// palette registers, and put them back as the terminal had them.
#include <cstdint>
#include <string>
#include <string_view>

#include "terminal/output/colour.h"
#include "terminal/output/output_rules.h"

namespace zz::terminal {

// The terminal colour (ANSI numbering, 8 to 15 bright) that draws a text colour 0 to 15.
inline std::uint8_t TerminalColourOf(std::uint8_t textColour) {
  return static_cast<std::uint8_t>(AnsiHue(textColour) + (textColour & 8));
}

// Appends the code that sets terminal colour `index` (0 to 15) to `colour`.
void AppendPaletteColour(std::string& out, TerminalPalette palette, int index, Rgb colour);

// The code that gives the terminal back its own colours; empty for kNone.
std::string_view PaletteReset(TerminalPalette palette);

}  // namespace zz::terminal
