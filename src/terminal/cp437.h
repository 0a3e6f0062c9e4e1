#pragma once
// Code page 437 as a terminal shows it: every byte as its Unicode glyph (the control
// codes 0 to 31 and 127 as the PC's display shows them), and the way back for typed text.
#include <cstdint>
#include <optional>
#include <string>

namespace zz::terminal {

// The glyph of a code page 437 byte; 0 shows as a blank, as on the PC.
char32_t Cp437Glyph(std::uint8_t byte);

// The code page 437 byte of a typed character: printable ASCII as itself, other
// characters by the glyphs of bytes 128 to 255; nothing for what the code page lacks.
std::optional<std::uint8_t> Cp437FromUnicode(char32_t c);

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace zz::terminal
