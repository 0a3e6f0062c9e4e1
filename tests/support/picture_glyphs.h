#pragma once
// The glyphs of screen pictures in tests: each code page 437 byte the screens draw as its
// Unicode character, and back. The set is printable ASCII, the triangles and arrows, and
// the frame lines, shades and blocks of 176 to 223; any other byte shows as U+FFFD and no
// glyph of a picture stands for it, so it never matches one.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace zz::testing::glyphs {

inline constexpr char32_t kNone = U'\uFFFD';

inline constexpr std::array<std::pair<std::uint8_t, char32_t>, 56> kTable = {{
    {0x10, U'\u25BA'}, {0x11, U'\u25C4'}, {0x18, U'\u2191'}, {0x19, U'\u2193'}, {0x1A, U'\u2192'},
    {0x1B, U'\u2190'}, {0x1E, U'\u25B2'}, {0x1F, U'\u25BC'}, {0xB0, U'\u2591'}, {0xB1, U'\u2592'},
    {0xB2, U'\u2593'}, {0xB3, U'\u2502'}, {0xB4, U'\u2524'}, {0xB5, U'\u2561'}, {0xB6, U'\u2562'},
    {0xB7, U'\u2556'}, {0xB8, U'\u2555'}, {0xB9, U'\u2563'}, {0xBA, U'\u2551'}, {0xBB, U'\u2557'},
    {0xBC, U'\u255D'}, {0xBD, U'\u255C'}, {0xBE, U'\u255B'}, {0xBF, U'\u2510'}, {0xC0, U'\u2514'},
    {0xC1, U'\u2534'}, {0xC2, U'\u252C'}, {0xC3, U'\u251C'}, {0xC4, U'\u2500'}, {0xC5, U'\u253C'},
    {0xC6, U'\u255E'}, {0xC7, U'\u255F'}, {0xC8, U'\u255A'}, {0xC9, U'\u2554'}, {0xCA, U'\u2569'},
    {0xCB, U'\u2566'}, {0xCC, U'\u2560'}, {0xCD, U'\u2550'}, {0xCE, U'\u256C'}, {0xCF, U'\u2567'},
    {0xD0, U'\u2568'}, {0xD1, U'\u2564'}, {0xD2, U'\u2565'}, {0xD3, U'\u2559'}, {0xD4, U'\u2558'},
    {0xD5, U'\u2552'}, {0xD6, U'\u2553'}, {0xD7, U'\u256B'}, {0xD8, U'\u256A'}, {0xD9, U'\u2518'},
    {0xDA, U'\u250C'}, {0xDB, U'\u2588'}, {0xDC, U'\u2584'}, {0xDD, U'\u258C'}, {0xDE, U'\u2590'},
    {0xDF, U'\u2580'},
}};

inline char32_t GlyphOf(std::uint8_t byte) {
  if (byte >= 0x20 && byte < 0x7F) return byte;
  for (const auto& [b, glyph] : kTable) {
    if (b == byte) return glyph;
  }
  return kNone;
}

inline std::optional<std::uint8_t> ByteOf(char32_t glyph) {
  if (glyph >= 0x20 && glyph < 0x7F) return static_cast<std::uint8_t>(glyph);
  for (const auto& [b, g] : kTable) {
    if (g == glyph) return b;
  }
  return std::nullopt;
}

// Every glyph of the set is in the Basic Multilingual Plane: three bytes at most.
inline void AppendUtf8(std::string& out, char32_t c) {
  const auto u = static_cast<std::uint32_t>(c);
  auto put = [&out](std::uint32_t byte) { out += static_cast<char>(byte); };
  if (u < 0x80) {
    put(u);
  } else if (u < 0x800) {
    put(0xC0 | (u >> 6));
    put(0x80 | (u & 0x3F));
  } else {
    put(0xE0 | (u >> 12));
    put(0x80 | ((u >> 6) & 0x3F));
    put(0x80 | (u & 0x3F));
  }
}

// The characters of a text, or nothing where it is not UTF-8 of up to three bytes a
// character.
inline std::optional<std::u32string> DecodeUtf8(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t n = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : 0;
    if (n == 0 || i + n > text.size()) return std::nullopt;
    char32_t c = n == 1 ? lead : n == 2 ? (lead & 0x1F) : (lead & 0x0F);
    for (std::size_t k = 1; k < n; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next >> 6) != 2) return std::nullopt;
      c = (c << 6) | (next & 0x3F);
    }
    out += c;
    i += n;
  }
  return out;
}

}  // namespace zz::testing::glyphs
