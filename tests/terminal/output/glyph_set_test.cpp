#include "terminal/output/glyph_set.h"

#include <gtest/gtest.h>

#include "support/printable.h"
#include "support/vterm_screen.h"
#include "terminal/cp437/cp437.h"
#include "terminal/output/frame_renderer.h"

namespace zz::terminal {
namespace {

using testing::Printable;

// xterm's and the Linux console's lists of alternate-set characters.
constexpr std::string_view kXtermAcsc = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
constexpr std::string_view kConsoleAcsc =
    "++,,--..00__``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";

TEST(GlyphSet, WithoutUnicodeEveryByteIsPrintableAscii) {
  for (std::string_view acsc : {kXtermAcsc, kConsoleAcsc, std::string_view()}) {
    const GlyphSet set = GlyphSet::Ascii(acsc);
    for (int b = 0; b < 256; ++b) {
      const Glyph& g = set.of(static_cast<std::uint8_t>(b));
      EXPECT_TRUE(g.code >= 0x20 && g.code < 0x7F) << b << " in " << acsc;
      // Letters, digits and punctuation stay themselves.
      if (b >= 0x20 && b < 0x7F) {
        EXPECT_EQ(g.code, static_cast<char32_t>(b));
      }
    }
  }
}

TEST(GlyphSet, ShapesByTheAlternateSetWhereTheTerminalHasThem) {
  struct Case {
    std::uint8_t byte;
    std::string_view acsc;
    bool alternate;
    char32_t code;
    bool inkBlank;
  };
  const Case kCases[] = {
      {196, kXtermAcsc, true, 'q', false},  // ─
      {205, kXtermAcsc, true, 'q', false},  // ═ as a single line
      {186, kXtermAcsc, true, 'x', false},  // ║
      {201, kXtermAcsc, true, 'l', false},  // ╔
      {188, kXtermAcsc, true, 'j', false},  // ╝
      {213, kXtermAcsc, true, 'l', false},  // ╒
      {197, kXtermAcsc, true, 'n', false},  // ┼
      {176, kXtermAcsc, true, 'a', false},  // ░, the shadows
      {16, kXtermAcsc, false, '>', false},  // ► without the set's arrows
      {16, kConsoleAcsc, true, '+', false},  {17, kXtermAcsc, false, '<', false},
      {24, kXtermAcsc, false, '^', false},    // ↑
      {25, kConsoleAcsc, true, '.', false},   // ↓
      {219, kConsoleAcsc, false, ' ', true},  // █: a blank in the ink's colour, exactly
      {222, kXtermAcsc, false, ']', false},   // ▐
      {130, kXtermAcsc, false, 'e', false},   // é
      {196, "", false, '-', false},          {201, "", false, '+', false},
      {179, "", false, '|', false},
  };
  for (const auto& c : kCases) {
    const Glyph g = GlyphSet::Ascii(c.acsc).of(c.byte);
    EXPECT_EQ(g.alternate, c.alternate) << int{c.byte};
    EXPECT_EQ(g.code, c.code) << int{c.byte};
    EXPECT_EQ(g.inkBlank, c.inkBlank) << int{c.byte};
  }
}

TEST(GlyphSet, TheTerminalsOwnCharacterIsSentForALineCharacter) {
  // A terminal may take another character for a line-drawing one.
  EXPECT_EQ(GlyphSet::Ascii("qRxS").of(196).code, U'R');
  EXPECT_EQ(GlyphSet::Ascii("qRxS").of(179).code, U'S');
}

OutputRules AsciiRules() {
  OutputRules rules;
  rules.unicode = false;
  rules.alternateChars = std::string(kXtermAcsc);
  rules.enterAlternate = "\x1b(0";
  rules.leaveAlternate = "\x1b(B";
  return rules;
}

TEST(GlyphSet, AsciiFramesShowLinesAndNeverAByteAbove127) {
  FrameRenderer renderer(AsciiRules());
  testing::EmulatedTerminal term(80, 25);
  pc::Video v;
  const std::string frame = "\xC9\xCD\xCD\xBB\x10X\x11\xDB\xB0";  // ╔══╗►X◄█░
  for (std::size_t i = 0; i < frame.size(); ++i)
    v.cells[i] = {static_cast<std::uint8_t>(frame[i]), 0x1E};  // yellow on blue
  std::string out;
  renderer.render(v, out);
  term.write(out);
  for (char c : out) ASSERT_LT(static_cast<unsigned char>(c), 0x80);
  EXPECT_EQ(term.text(1, 1, 9), "┌──┐>X< ▒");
  // The block is a blank whose ground is the block's yellow ink.
  EXPECT_TRUE(term.cell(1, 8).bg.rgbIs(0xFF, 0xFF, 0x55));
  EXPECT_TRUE(term.cell(1, 6).bg.rgbIs(0, 0, 0xAA));
  // Every frame ends in the ordinary character set, so nothing after it is line drawing.
  EXPECT_LT(out.rfind("\x1b(0"), out.rfind("\x1b(B"));

  v.cells[1] = {'a', 0x1E};
  v.cells[2] = {0xB3, 0x1E};  // ═ becomes │
  out.clear();
  renderer.render(v, out);
  term.write(out);
  EXPECT_EQ(term.text(1, 1, 4), "┌a│┐");
  EXPECT_TRUE(out.ends_with("x\x1b(B\x1b[?2026l")) << out;
}

// Only DEC's special graphics set is known to draw the characters below _ as themselves,
// and not those an acsc sends in it nor those the vt100 family takes for arrows and the
// block.
TEST(GlyphSet, TheAlternateSetKeepsOnlyWhatItDrawsAsItself) {
  struct Case {
    std::string_view enter;
    std::string_view acsc;
    std::string_view kept;
    std::string_view notKept;
  };
  const Case kCases[] = {
      {"\x1b(0", kXtermAcsc, " 123456789ABCXYZ!:=>?@[]^", "0+,-._`aqx|~\x7f"},
      {"\x0e", "``aaffgghhjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~", " 19AZ", "0+-qx"},
      {"\x1b(0", "qRxS", " 19AZ", "RSq"},        // a terminal that takes R and S for lines
      {"\x1b[11m", kConsoleAcsc, "", " 19AZq"},  // the console's set: every byte moved
      {"", "", "", " 19AZ"},
  };
  for (const Case& c : kCases) {
    const auto kept = KeptInAlternate(c.enter, c.acsc);
    for (const char ch : c.kept) EXPECT_TRUE(kept[static_cast<unsigned char>(ch)]) << ch;
    for (const char ch : c.notKept) EXPECT_FALSE(kept[static_cast<unsigned char>(ch)]) << ch;
  }
}

// Digits and blanks between lines go in the alternate set, without leaving it.
TEST(GlyphSet, WhatLooksTheSameInBothSetsStaysInTheOneInUse) {
  FrameRenderer renderer(AsciiRules());
  testing::EmulatedTerminal term(80, 25);
  pc::Video v;
  const std::string row = "\xC4\xC4 12 \xC4\xC4Q\xC4";  // ── 12 ──Q─
  for (std::size_t i = 0; i < row.size(); ++i)
    v.cells[i] = {static_cast<std::uint8_t>(row[i]), 0x1E};
  std::string out;
  renderer.render(v, out);
  term.write(out);
  EXPECT_EQ(term.text(1, 1, 10), "── 12 ──Q─");
  const auto count = [&](std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; (i = out.find(s, i)) != std::string::npos; ++i) ++n;
    return n;
  };
  EXPECT_EQ(count("\x1b(0"), 1u) << Printable(out);
  EXPECT_EQ(count("\x1b(B"), 2u) << "the clear's and the frame's end: " << Printable(out);
}

TEST(GlyphSet, LinuxConsoleBrightBackgroundIsItsDarkOneBlinking) {
  OutputRules rules = OutputRules::OfDepth(ColourDepth::k16);
  rules.blinkLightsBackground = true;
  FrameRenderer renderer(rules);
  testing::EmulatedTerminal term(80, 25);
  pc::Video v;
  v.blink = false;
  v.cells[0] = {'A', 0xE1};  // blue on bright yellow
  v.cells[1] = {'B', 0x61};  // blue on brown
  std::string out;
  renderer.render(v, out);
  term.write(out);
  EXPECT_EQ(term.cell(1, 1).bg.index, 3);
  EXPECT_TRUE(term.cell(1, 1).blink);
  EXPECT_EQ(term.cell(1, 2).bg.index, 3);
  EXPECT_FALSE(term.cell(1, 2).blink);
}

}  // namespace
}  // namespace zz::terminal
