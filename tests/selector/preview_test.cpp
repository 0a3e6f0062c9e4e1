#include "selector/preview.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "selector_session.h"

namespace zz::selector {
namespace {

using testing::Differences;
using testing::Session;

// What rows 3 to 23, columns 50 to 80 show, one string per row. Frame stand-ins: { } < >
// for the corners, - and | for the lines.
constexpr std::array<std::string_view, 21> kPicture = {
    "       Background Colors       ",  // 3
    "     {[QZ Window]---------}    ",  // 4
    "     |Std. Cursor Colors  |    ",  // 5
    "     |Zoltie, Olan, Tavvie|    ",  // 6
    "     |Quillon, Pim, Ilse, |    ",  // 7
    "     |& Vanto.  Thank you.|    ",  // 8
    "     |Tagged Tomas Vendle |    ",  // 9
    "     |Edited Field Colors |    ",  // 10
    "     |Cursor AND Tagged   |    ",  // 11
    "     |Blitzwerk did this. |    ",  // 12
    "     <-------------------->    ",  // 13
    "     Made in the Shade         ",  // 14
    "     {[Prompt Window]-----}    ",  // 15
    "     |Prompt Input Field  |    ",  // 16
    "     <-------------------->    ",  // 17
    "                               ",  // 18
    "     {[Info Window]-------}    ",  // 19
    "     |Informational Text  |    ",  // 20
    "     <-------------------->    ",  // 21
    "                               ",  // 22
    "    This is the QZ Help Line   ",  // 23
};

// The element whose colours each cell shows: 1 to 9, a and b for elements 1 to 11; '.' is
// the black shadow (attribute 0).
constexpr std::array<std::string_view, 21> kColours = {
    "1111111111111111111111111111111",  // 3
    "1111122222222222222222222221111",  // 4
    "111..24444444444444444444421111",  // 5  cursor line
    "111..23333333333333333333321111",  // 6
    "111..23333333333333333333321111",  // 7
    "111..23333333333333333333321111",  // 8
    "111..25555555555555555555521111",  // 9  tagged
    "111..27777777777777777777721111",  // 10 edited field
    "111..26666666666666666666621111",  // 11 tagged cursor
    "111..23333333333333333333321111",  // 12
    "111..22222222222222222222221111",  // 13
    "111......................111111",  // 14
    "1111199999999999999999999991111",  // 15
    "111..9aaaaaaaaaaaaaaaaaa9991111",  // 16
    "111..99999999999999999999991111",  // 17
    "111......................111111",  // 18
    "11111bbbbbbbbbbbbbbbbbbbbbb1111",  // 19
    "111..bbbbbbbbbbbbbbbbbbbbbb1111",  // 20
    "111..bbbbbbbbbbbbbbbbbbbbbb1111",  // 21
    "111......................111111",  // 22
    "8888888888888888888888888888888",  // 23
};

std::uint8_t Glyph(char c) {
  switch (c) {
    case '{':
      return 218;
    case '}':
      return 191;
    case '<':
      return 192;
    case '>':
      return 217;
    case '-':
      return 196;
    case '|':
      return 179;
    default:
      return static_cast<std::uint8_t>(c);
  }
}

std::uint8_t AttributeFor(char element, const core::ColourScheme& scheme) {
  if (element == '.') return 0;
  const int k = element <= '9' ? element - '0' : element - 'a' + 10;
  const core::ColourElement& c = core::ElementOf(scheme, k);
  return static_cast<std::uint8_t>((c.fg + 16 * c.bg) & 255);
}

// Cells outside the preview area hold a mark the preview must not touch; inside it the
// screen starts blank.
pc::CellMemory MarkedScreen() {
  pc::CellMemory cells;
  cells.fill(pc::Cell{'#', 0x5A});
  for (int row = 3; row <= 23; ++row) {
    for (int column = 50; column <= 80; ++column) testing::CellOf(cells, row, column) = {' ', 7};
  }
  return cells;
}

pc::CellMemory ExpectedPreview(const core::ColourScheme& scheme) {
  pc::CellMemory cells = MarkedScreen();
  for (int row = 3; row <= 23; ++row) {
    const std::string_view glyphs = kPicture[static_cast<std::size_t>(row - 3)];
    const std::string_view colours = kColours[static_cast<std::size_t>(row - 3)];
    EXPECT_EQ(glyphs.size(), 31u) << "picture row " << row;
    EXPECT_EQ(colours.size(), 31u) << "colour row " << row;
    for (int i = 0; i < 31; ++i) {
      const auto k = static_cast<std::size_t>(i);
      testing::CellOf(cells, row, 50 + i) = {Glyph(glyphs[k]), AttributeFor(colours[k], scheme)};
    }
  }
  return cells;
}

// Element k gets foreground k and background 11 - k: eleven different attributes, none
// of them 0 or 255, so a cell painted with the wrong element shows.
core::ColourScheme DistinctScheme() {
  core::ColourScheme s{};
  for (int k = 1; k <= core::kElementCount; ++k) {
    core::ElementOf(s, k) = {static_cast<std::int16_t>(k), static_cast<std::int16_t>(11 - k)};
  }
  return s;
}

TEST(Preview, ShowsEveryElementInItsPlaceAndNothingOutsideItsArea) {
  const std::array<std::pair<const char*, core::ColourScheme>, 2> schemes = {
      {{"default scheme", core::kDefaultScheme}, {"distinct colours", DistinctScheme()}}};
  for (const auto& [name, scheme] : schemes) {
    SCOPED_TRACE(name);
    Session s;
    s.sm.machine.video.cells = MarkedScreen();
    s.p.state.currentScheme = scheme;
    DrawPreview(s.p);
    EXPECT_EQ(Differences(ExpectedPreview(scheme), s.cells()), "");
    EXPECT_EQ(s.p.state.currentScheme, scheme);
  }
}

TEST(Preview, DefaultSchemeHidesTheShadowedTextBlackOnBlack) {
  Session s;
  DrawPreview(s.p);
  EXPECT_EQ(s.text(14, 55, 17), "Made in the Shade");
  EXPECT_TRUE(zz::testing::RunHasAttr(s.sm.machine, 14, 54, 21, 0));
  for (int row = 5; row <= 14; ++row) {
    EXPECT_EQ(s.cell(row, 53).attr, 0) << "row " << row;
    EXPECT_EQ(s.cell(row, 54).attr, 0) << "row " << row;
  }
  EXPECT_EQ(s.cell(14, 75).attr, 11 + 16 * 8);
}

TEST(Preview, WhiteOnWhiteKeepsTheAttributesBeneathExceptForTheArea) {
  const std::int16_t window = screen::MakeAttribute(15, 8);
  const std::int16_t background = screen::MakeAttribute(11, 8);
  {
    SCOPED_TRACE("BACKGROUND_COLOR 15 on 15: the area itself is painted 255");
    Session s;
    core::ElementOf(s.p.state.currentScheme, core::kBackgroundColor) = {15, 15};
    DrawPreview(s.p);
    EXPECT_TRUE(zz::testing::RunHasAttr(s.sm.machine, 3, 50, 31, 255));
    EXPECT_EQ(s.text(3, 57, 17), "Background Colors");
    EXPECT_EQ(s.cell(12, 52).attr, 255);
    EXPECT_EQ(s.cell(14, 75).attr, 255);
    EXPECT_EQ(s.cell(14, 54).attr, 0);  // the shadow still blackens
  }
  {
    SCOPED_TRACE("WINDOW_TEXT_COLOR 15 on 15: its lines keep the window interior's colours");
    Session s;
    core::ElementOf(s.p.state.currentScheme, core::kWindowTextColor) = {15, 15};
    DrawPreview(s.p);
    for (int row : {6, 7, 8, 12}) {
      EXPECT_EQ(s.text(row, 56, 20), s.p.state.previewLines[static_cast<std::size_t>(row - 5)]);
      EXPECT_TRUE(
          zz::testing::RunHasAttr(s.sm.machine, row, 56, 20, static_cast<std::uint8_t>(window)))
          << "row " << row;
    }
  }
  {
    SCOPED_TRACE("WINDOW_COLOR 15 on 15: frame and title keep the area's colours");
    Session s;
    core::ElementOf(s.p.state.currentScheme, core::kWindowColor) = {15, 15};
    DrawPreview(s.p);
    EXPECT_EQ(s.cell(4, 55).ch, 218);
    EXPECT_EQ(s.text(4, 56, 11), "[QZ Window]");
    const auto bg = static_cast<std::uint8_t>(background);
    EXPECT_TRUE(zz::testing::RunHasAttr(s.sm.machine, 4, 55, 22, bg));
    EXPECT_TRUE(zz::testing::RunHasAttr(s.sm.machine, 13, 55, 22, bg));
    for (int row = 5; row <= 12; ++row) {
      EXPECT_EQ(s.cell(row, 55).attr, bg) << "row " << row;
      EXPECT_EQ(s.cell(row, 76).attr, bg) << "row " << row;
    }
  }
}

TEST(Preview, RedrawingGivesTheSameScreenWhateverWasDrawnBefore) {
  Session s;
  DrawPreview(s.p);
  const pc::CellMemory once = s.cells();
  DrawPreview(s.p);
  EXPECT_EQ(Differences(once, s.cells()), "") << "second call with the same scheme";

  s.p.state.currentScheme = DistinctScheme();
  core::ElementOf(s.p.state.currentScheme, core::kWindowColor) = {15, 15};
  DrawPreview(s.p);
  s.p.state.currentScheme = core::kDefaultScheme;
  DrawPreview(s.p);
  EXPECT_EQ(Differences(once, s.cells()), "") << "after a preview of another scheme";
}

}  // namespace
}  // namespace zz::selector
