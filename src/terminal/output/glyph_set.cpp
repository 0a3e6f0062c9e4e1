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

const GlyphSet& UnicodeGlyphs() {
  static const GlyphSet kUnicode = GlyphSet::Unicode();
  return kUnicode;
}

}  // namespace zz::terminal
