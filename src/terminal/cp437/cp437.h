#pragma once
// Code page 437 as a terminal shows it: every byte as its Unicode glyph (the control
// codes 0 to 31 and 127 as the PC's display shows them), the forms it takes on a terminal
// that cannot be sent Unicode, and the way back for typed text.
#include <cstdint>
#include <optional>
#include <string>

namespace zz::terminal {

// The forms of one code page 437 byte.
struct Cp437Forms {
  char32_t unicode;
  // The line-drawing character (DEC special graphics) that draws the glyph in the
  // terminal's alternate character set; 0 where that set has nothing like it.
  char alternate;
  // The closest plain ASCII character, for terminals without the alternate set's glyph;
  // kInkBlank for the full block, which is drawn exactly as a blank in the ink's colour.
  char ascii;
};
inline constexpr char kInkBlank = 0;

const Cp437Forms& FormsOf(std::uint8_t byte);

// The glyph of a code page 437 byte; 0 shows as a blank, as on the PC.
inline char32_t Cp437Glyph(std::uint8_t byte) {
  return FormsOf(byte).unicode;
}

// The code page 437 byte of a typed character: printable ASCII as itself, other
// characters by the glyphs of bytes 128 to 255; nothing for what the code page lacks.
std::optional<std::uint8_t> Cp437FromUnicode(char32_t c);

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace zz::terminal
