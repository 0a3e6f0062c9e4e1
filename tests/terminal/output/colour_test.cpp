/*
 * Checks the way from a machine cell to terminal bytes. A palette register value becomes a 24-bit
 * colour, which is matched to the nearest of the 256 or of the sixteen text colours. A cell's
 * attribute, read through the registers and the blink switch, becomes a pen and a glyph, and the
 * step from one pen to the next becomes an SGR sequence. The tests share no state: each builds its
 * own screen or pens.
 */
#include "terminal/output/colour.h"

#include <gtest/gtest.h>

#include "pc/video.h"
#include "terminal/output/cell_look.h"

namespace zz::terminal {
namespace {

// Bits 0 to 2 add 0xAA to blue, green and red, bits 3 to 5 add 0x55 to the same three. 20 is 16 +
// 4, so green 0x55 and red 0xAA. Bit 6 counts for nothing: 127 gives the white of 63.
TEST(EgaColour, LowBitsGiveTwoThirdsHighBitsOneThird) {
  const struct {
    std::uint8_t value;
    Rgb rgb;
  } kCases[] = {
      {0, {0, 0, 0}},           {1, {0, 0, 0xAA}},        {2, {0, 0xAA, 0}},
      {4, {0xAA, 0, 0}},        {7, {0xAA, 0xAA, 0xAA}},  {20, {0xAA, 0x55, 0}},  // brown
      {56, {0x55, 0x55, 0x55}}, {57, {0x55, 0x55, 0xFF}}, {62, {0xFF, 0xFF, 0x55}},
      {63, {0xFF, 0xFF, 0xFF}}, {8, {0, 0, 0x55}},        {127, {0xFF, 0xFF, 0xFF}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(EgaColour(c.value), c.rgb) << "register value " << int{c.value};
  }
}

TEST(Colour256, NearestOfCubeAndGreys) {
  EXPECT_EQ(Nearest256({0, 0, 0}), 16);
  EXPECT_EQ(Nearest256({0xFF, 0xFF, 0xFF}), 231);
  // The cube's levels are 0, 95, 135, 175, 215 and 255: 170 is nearest to level 3 and 85 to level
  // 1.
  EXPECT_EQ(Nearest256({0xAA, 0x55, 0}), 16 + 36 * 3 + 6 * 1);  // (175, 95, 0)
  EXPECT_EQ(Nearest256({0x55, 0x55, 0x55}), 240);               // grey 88 beats cube 95
  EXPECT_EQ(Nearest256({0, 0, 0xAA}), 16 + 3);
  // No two entries from 16 on are alike (greys end in 8, cube levels in 0 or 5), so each must find
  // itself again.
  for (int i = 16; i < 256; ++i) {
    const auto index = static_cast<std::uint8_t>(i);
    EXPECT_EQ(Nearest256(Colour256(index)), index) << i;
  }
}

TEST(RegisterColours, TablesAnswerAsTheSearchesForEveryRegisterValue) {
  // Values above 63 are tried too: the tables must answer for a byte with its high bits set.
  for (int v = 0; v < 256; ++v) {
    const auto value = static_cast<std::uint8_t>(v);
    EXPECT_EQ(Nearest256OfRegister(value), Nearest256(EgaColour(value))) << v;
    EXPECT_EQ(NearestTextColourOfRegister(value), NearestTextColour(EgaColour(value))) << v;
  }
}

TEST(TextColours, BiosOrderBecomesAnsiOrder) {
  // BIOS: 1 blue, 2 green, 4 red. ANSI: 1 red, 2 green, 4 blue.
  const std::uint8_t kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  // The hue swaps bits 0 and 2, so 6 becomes 3; bit 3 leaves it alone, so 14 becomes 3 as well.
  for (std::uint8_t bios = 0; bios < 16; ++bios) {
    EXPECT_EQ(AnsiHue(bios), kAnsi[bios & 7]) << int{bios};
    EXPECT_EQ(NearestTextColour(EgaColour(pc::kStandardPalette[bios])), bios) << int{bios};
  }
}

pc::Video VideoWithCell(std::uint8_t ch, std::uint8_t attr, bool blink) {
  pc::Video v;
  v.blink = blink;
  v.cells[0] = {ch, attr};
  return v;
}

TEST(CellLook, Bit7IsBrightBackgroundOrBlink) {
  // 0xF0 is ground 15 while blink is off; with it on, bits 4 to 6 leave ground 7 and bit 7 blinks.
  const pc::Video off = VideoWithCell('A', 0xF0, false);
  const CellLook bright = LookOf(off.cells[0], off, ColourDepth::kTrueColour);
  EXPECT_EQ(bright.pen.bg.rgb, (Rgb{0xFF, 0xFF, 0xFF}));
  EXPECT_FALSE(bright.pen.blink);
  const pc::Video on = VideoWithCell('A', 0xF0, true);
  const CellLook blinking = LookOf(on.cells[0], on, ColourDepth::kTrueColour);
  EXPECT_EQ(blinking.pen.bg.rgb, (Rgb{0xAA, 0xAA, 0xAA}));
  EXPECT_TRUE(blinking.pen.blink);
}

TEST(CellLook, ColoursGoThroughThePaletteRegisters) {
  pc::Video v = VideoWithCell('x', 0x14, false);
  v.palette[4] = 63;  // text colour 4 shown white
  v.palette[1] = 2;   // text colour 1 shown green
  const CellLook look = LookOf(v.cells[0], v, ColourDepth::kTrueColour);
  EXPECT_EQ(look.pen.fg.rgb, (Rgb{0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(look.pen.bg.rgb, (Rgb{0, 0xAA, 0}));
  const CellLook ansi = LookOf(v.cells[0], v, ColourDepth::k16);
  // The index names the text colour nearest to what the register shows, not the attribute's own 4
  // and 1.
  EXPECT_EQ(ansi.pen.fg.index, 15);  // bright white
  EXPECT_EQ(ansi.pen.bg.index, 2);   // green
}

TEST(CellLook, MonochromeUsesAttributes) {
  const struct {
    std::uint8_t attr;
    bool reverse, bold;
    char32_t glyph;
  } kCases[] = {
      {0x07, false, false, U'A'}, {0x0F, false, true, U'A'},  {0x70, true, false, U'A'},
      {0xF0, true, false, U'A'},  {0x77, false, false, U' '}, {0x1E, false, true, U'A'},
  };
  // Ink on a ground of its own colour (0x77) must stay invisible without colours, so its glyph
  // becomes a blank.
  for (const auto& c : kCases) {
    const pc::Video v = VideoWithCell('A', c.attr, false);
    const CellLook look = LookOf(v.cells[0], v, ColourDepth::kMonochrome);
    EXPECT_EQ(look.pen.reverse, c.reverse) << "attribute " << int{c.attr};
    EXPECT_EQ(look.pen.bold, c.bold) << "attribute " << int{c.attr};
    EXPECT_EQ(look.glyph, c.glyph) << "attribute " << int{c.attr};
    EXPECT_EQ(look.pen.fg.kind, PenColour::Kind::kDefault);
  }
}

TEST(PenChange, SendsOnlyWhatChanges) {
  Pen a;
  a.fg = {PenColour::Kind::kRgb, 0, {1, 2, 3}};
  a.bg = {PenColour::Kind::kRgb, 0, {4, 5, 6}};
  Pen b = a;
  b.bg = {PenColour::Kind::kRgb, 0, {7, 8, 9}};
  std::string out;
  // The bytes are appended, so the string is cleared between checks; this one leaves it empty.
  AppendPenChange(out, a, a, ColourDepth::kTrueColour);
  EXPECT_EQ(out, "");
  AppendPenChange(out, a, b, ColourDepth::kTrueColour);
  EXPECT_EQ(out, "\x1b[48;2;7;8;9m");
  out.clear();
  Pen bold = a;
  bold.bold = true;
  AppendPenChange(out, bold, a, ColourDepth::kTrueColour);  // bold off keeps the colours
  EXPECT_EQ(out, "\x1b[22m");
  out.clear();
  Pen boldUnderlined = bold;
  boldUnderlined.underline = true;
  // SGR 0 drops the colours as well, so both are sent again although neither changed.
  AppendPenChange(out, boldUnderlined, a, ColourDepth::kTrueColour);  // an underline off: a reset
  EXPECT_EQ(out, "\x1b[0;38;2;1;2;3;48;2;4;5;6m");
  out.clear();
  Pen brightOnBright;
  brightOnBright.fg = {PenColour::Kind::kIndexed, 12, {}};
  brightOnBright.bg = {PenColour::Kind::kIndexed, 9, {}};
  // Pen indexes are in ANSI order: 12 is 8 + 4, sent as 90 + 4, and ground 9 is 8 + 1, sent as 100
  // + 1.
  AppendPenChange(out, Pen{}, brightOnBright, ColourDepth::k16);
  EXPECT_EQ(out, "\x1b[94;101m");
  out.clear();
  // Eight colours have no bright ground, so 9 goes out as plain 41.
  AppendPenChange(out, Pen{}, brightOnBright, ColourDepth::k8);  // bright ink as bold
  EXPECT_EQ(out, "\x1b[1;34;41m");
}

// Where bright ink is bold (the Linux console), SGR 90 to 97 set it with bold, and a dark
// ink after it turns bold off with SGR 22 or, where that is shorter, a reset.
TEST(PenChange, WhereBrightInkIsBoldADarkInkAfterItTurnsBoldOff) {
  const auto pen = [](int fg, int bg, bool blink = false) {
    Pen p;
    p.fg = {PenColour::Kind::kIndexed, static_cast<std::uint8_t>(fg), {}};
    p.bg = {PenColour::Kind::kIndexed, static_cast<std::uint8_t>(bg), {}};
    p.blink = blink;
    return p;
  };
  struct Case {
    const char* what;
    Pen from, to;
    const char* sgr;
  };
  // The shorter sequence wins: from 15 on 4 to 0 on 7, "0;30;47" saves a byte over "22;30;47", but
  // with the ground kept, "22;30" beats "0;30;44".
  const Case kCases[] = {
      {"bright ink from the start", Pen{}, pen(15, 4), "\x1b[97;44m"},
      {"bright white to black", pen(15, 4), pen(0, 4), "\x1b[22;30m"},
      {"both colours change: a reset is shorter", pen(15, 4), pen(0, 7), "\x1b[0;30;47m"},
      {"bright red to red", pen(9, 4), pen(1, 4), "\x1b[22m"},
      {"grey to white: bold alone", pen(7, 4), pen(15, 4), "\x1b[1m"},
      {"bright to bright", pen(9, 4), pen(12, 4), "\x1b[94m"},
      {"blink off too: a reset", pen(15, 4, true), pen(0, 7), "\x1b[0;30;47m"},
      {"to the terminal's own colours: a reset", pen(15, 4), Pen{}, "\x1b[0m"},
  };
  LookRules console;
  console.depth = ColourDepth::k16;
  console.brightInkIsBold = true;
  for (const Case& c : kCases) {
    std::string out;
    AppendPenChange(out, c.from, c.to, console);
    EXPECT_EQ(out, c.sgr) << c.what;
  }
}

}  // namespace
}  // namespace zz::terminal
