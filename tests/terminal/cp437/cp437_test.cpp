/*
 * Checks the mapping between code page 437 bytes and Unicode in both directions, and the UTF-8
 * encoding of the characters. The two directions are not exact inverses: each byte has a glyph,
 * but not every glyph typed comes back as a byte.
 */
#include "terminal/cp437/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace zz::terminal {
namespace {

TEST(Cp437, EveryByteHasItsOwnPrintableGlyph) {
  std::set<char32_t> seen;
  for (int b = 0; b < 256; ++b) {
    const char32_t g = Cp437Glyph(static_cast<std::uint8_t>(b));
    SCOPED_TRACE(b);
    // No control characters of any kind reach the terminal.
    EXPECT_FALSE(g < 0x20 || (g >= 0x7F && g < 0xA0)) << std::hex << static_cast<unsigned>(g);
    // Byte 0 is shown as a space, so it and byte 32 are left out of the check for duplicates.
    if (b != 0 && b != 32) {
      EXPECT_TRUE(seen.insert(g).second) << "glyph used twice";
    }
  }
  EXPECT_EQ(Cp437Glyph(0), U' ');
}

TEST(Cp437, GlyphsOfThePcCharacterSet) {
  const struct {
    std::uint8_t byte;
    char32_t glyph;
  } kCases[] = {
      {1, U'☺'},   {3, U'♥'},   {16, U'►'},  {17, U'◄'},  {24, U'↑'},       {25, U'↓'},
      {26, U'→'},  {27, U'←'},  {30, U'▲'},  {31, U'▼'},  {127, U'⌂'},      {'A', U'A'},
      {'~', U'~'}, {130, U'é'}, {155, U'¢'}, {176, U'░'}, {177, U'▒'},      {178, U'▓'},
      {179, U'│'}, {186, U'║'}, {191, U'┐'}, {196, U'─'}, {205, U'═'},      {218, U'┌'},
      {201, U'╔'}, {188, U'╝'}, {213, U'╒'}, {183, U'╖'}, {219, U'█'},      {223, U'▀'},
      {225, U'ß'}, {227, U'π'}, {241, U'±'}, {254, U'■'}, {255, U'\u00A0'},
  };
  for (const auto& c : kCases) {
    // The cast to int makes a failure print the byte as a number instead of a raw character.
    EXPECT_EQ(Cp437Glyph(c.byte), c.glyph) << "byte " << int{c.byte};
  }
}

TEST(Cp437, TypedCharactersComeBackAsTheirBytes) {
  // The round trip starts at 128 because the low control bytes have glyphs, such as ☺ for 1, that
  // are not accepted as typed text.
  for (int b = 128; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    EXPECT_EQ(Cp437FromUnicode(Cp437Glyph(byte)), byte) << b;
  }
  EXPECT_EQ(Cp437FromUnicode(U'a'), 'a');
  // The Greek β is taken for byte 225 although that byte's glyph is ß, so two characters lead to
  // the same byte.
  EXPECT_EQ(Cp437FromUnicode(U'β'), 225);
  EXPECT_EQ(Cp437FromUnicode(U'€'), std::nullopt);
  // Control characters are keys of their own, not text.
  EXPECT_EQ(Cp437FromUnicode(U'\r'), std::nullopt);
  EXPECT_EQ(Cp437FromUnicode(U'☺'), std::nullopt);
}

TEST(Cp437, Utf8OfEachLength) {
  const struct {
    char32_t c;
    const char* utf8;
  } kCases[] = {
      {U'A', "A"}, {U'é', "\xC3\xA9"}, {U'─', "\xE2\x94\x80"}, {U'😀', "\xF0\x9F\x98\x80"}};
  for (const auto& c : kCases) {
    // Starts empty for each case, since AppendUtf8 adds to the string. For example U+2500 splits
    // into the bits 0010, 010100 and 000000, which gives E2 94 80.
    std::string out;
    AppendUtf8(out, c.c);
    EXPECT_EQ(out, c.utf8) << static_cast<unsigned>(c.c);
  }
}

}  // namespace
}  // namespace zz::terminal
