/*
 * Builds the two 256-entry tables that turn a code page 437 byte into what is sent: one of Unicode
 * glyphs, one of single bytes. The second tries the terminal's alternate set first, then a blank
 * in the ink's colour, then the ASCII form. KeptInAlternate reads the same acsc pairs to tell
 * which characters need no switch out of that set.
 */
#include "terminal/output/glyph_set.h"

#include "terminal/cp437/cp437.h"

namespace zz::terminal {

GlyphSet GlyphSet::Unicode() {
  GlyphSet set;
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    set.glyphs_[byte].code = Cp437Glyph(byte);
  }
  // The PC's three blank characters look the same: each goes as a space.
  set.glyphs_[255].code = U' ';
  return set;
}

GlyphSet GlyphSet::Ascii(std::string_view acsc) {
  // What the terminal takes in its alternate set for each line-drawing character.
  std::array<char, 128> alternate{};
  // An unpaired last character is skipped, and a later usable pair for the same character replaces
  // an earlier one. An entry left at zero means no substitute, which sends the byte on to the
  // other branches below.
  for (std::size_t i = 0; i + 1 < acsc.size(); i += 2) {
    const auto from = static_cast<unsigned char>(acsc[i]);
    const auto to = static_cast<unsigned char>(acsc[i + 1]);
    if (from < 128 && to > 32 && to < 127) alternate[from] = static_cast<char>(to);
  }
  GlyphSet set;
  set.unicode_ = false;
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const Cp437Forms& forms = FormsOf(byte);
    Glyph& g = set.glyphs_[byte];
    const auto line = static_cast<unsigned char>(forms.alternate);
    if (line != 0 && alternate[line] != 0) {
      g.code = static_cast<unsigned char>(alternate[line]);
      g.alternate = true;
    } else if (forms.ascii == kInkBlank) {
      g.code = U' ';
      g.inkBlank = true;
    } else {
      g.code = static_cast<unsigned char>(forms.ascii);
    }
  }
  return set;
}

std::array<bool, 128> KeptInAlternate(std::string_view enterAlternate, std::string_view acsc) {
  std::array<bool, 128> kept{};
  if (enterAlternate != "\x1b(0" && enterAlternate != "\x0e") return kept;
  for (int c = ' '; c < '_'; ++c) kept[static_cast<std::size_t>(c)] = true;
  for (const char c : std::string_view("+,-.0")) kept[static_cast<unsigned char>(c)] = false;
  // Starting at 1 visits the second character of each pair, the one that draws a shape in the set
  // and so no longer stands for itself.
  for (std::size_t i = 1; i < acsc.size(); i += 2) {
    const auto to = static_cast<unsigned char>(acsc[i]);
    if (to < kept.size()) kept[to] = false;
  }
  return kept;
}

const GlyphSet& UnicodeGlyphs() {
  static const GlyphSet kUnicode = GlyphSet::Unicode();
  return kUnicode;
}

}  // namespace zz::terminal
