#include "terminal/output/palette_codes.h"

#include <array>

namespace zz::terminal {

namespace {

void AppendHex(std::string& out, std::uint8_t value) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  out.push_back(kDigits[value >> 4]);
  out.push_back(kDigits[value & 15]);
}

}  // namespace

void AppendPaletteColour(std::string& out, TerminalPalette palette, int index, Rgb colour) {
  switch (palette) {
    case TerminalPalette::kNone:
      return;
    case TerminalPalette::kConsole:
      // ESC ] P n rr gg bb, n one hex digit: the console's own form, without terminator.
      out += "\x1b]P";
      out.push_back("0123456789abcdef"[index & 15]);
      break;
    case TerminalPalette::kXterm:
      out += "\x1b]4;";
      out += std::to_string(index);
      out += ";rgb:";
      break;
  }
  const std::array<std::uint8_t, 3> parts = {colour.r, colour.g, colour.b};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (palette == TerminalPalette::kXterm && i > 0) out.push_back('/');
    AppendHex(out, parts[i]);
  }
  // BEL ends it: every terminal of the family takes it, where some print the backslash of
  // an ESC \ after a code they do not know.
  if (palette == TerminalPalette::kXterm) out.push_back('\a');
}

std::string_view PaletteReset(TerminalPalette palette) {
  switch (palette) {
    case TerminalPalette::kNone:
      return {};
    case TerminalPalette::kConsole:
      return "\x1b]R";
    case TerminalPalette::kXterm:
      return "\x1b]104\a";
  }
  return {};
}

}  // namespace zz::terminal
