#pragma once
// How the screen's characters are sent to the terminal. In a UTF-8 locale each code page
// 437 byte goes as its Unicode glyph. In any other locale no byte of 0x80 or above is
// sent: frame lines and the other shapes the terminal's alternate character set has go
// through that set, everything else as its closest ASCII form.
#include <array>
#include <cstdint>
#include <string_view>

namespace zz::terminal {

struct Glyph {
  // The Unicode glyph, or the byte to send (below 0x80) where Unicode is not sent.
  char32_t code = U' ';
  // Sent in the alternate character set.
  bool alternate = false;
  // A full block where Unicode is not sent: a blank in the ink's colour.
  bool inkBlank = false;
  // Two bytes of equal glyphs show alike in every attribute.
  friend bool operator==(const Glyph&, const Glyph&) = default;
};

class GlyphSet {
 public:
  // Each character as its Unicode glyph.
  static GlyphSet Unicode();
  // Bytes below 0x80 only. `acsc` is the terminfo entry's list of pairs: a line-drawing
  // character and what the terminal takes for it in its alternate set; empty where the
  // terminal has no alternate set.
  static GlyphSet Ascii(std::string_view acsc);

  const Glyph& of(std::uint8_t byte) const { return glyphs_[byte]; }
  bool unicode() const { return unicode_; }

 private:
  std::array<Glyph, 256> glyphs_{};
  bool unicode_ = true;
};

// The ASCII characters that the terminal's alternate set draws as themselves, so that they
// may be sent without leaving it. Only DEC's special graphics set (entered by ESC ( 0, or
// by SO where the entry makes it G1) is known to: it redraws only _ to ~. Kept are the
// characters from the blank to ^ but those the acsc sends in the set and those that
// entries of the vt100 family name for the arrows and the block (+ , - . 0), which the
// Linux console's set and GNU screen draw as such.
std::array<bool, 128> KeptInAlternate(std::string_view enterAlternate, std::string_view acsc);

// Shared by everything that shows cells in Unicode.
const GlyphSet& UnicodeGlyphs();

}  // namespace zz::terminal
