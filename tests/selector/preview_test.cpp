/*
 * Draws the colour preview on a scripted machine and checks it against two maps of the same 31 by
 * 21 cells: kPreview for the glyphs and kPreviewColours for the element that colours each cell.
 * ElementInks turns a scheme into the attributes of the second map, so one map serves for
 * different schemes. MarkedScreen and OutsideThePreview serve to check the cells around the area.
 * The later tests look at black on black, at 15 on 15, and at drawing again over an earlier
 * preview.
 */
#include "selector/preview.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "pc/attributes.h"
#include "selector_session.h"
#include "support/screen_picture.h"

namespace zz::selector {
namespace {

using testing::Differences;
using testing::Session;

// What rows 3 to 23, columns 50 to 80 show.
constexpr std::string_view kPreview = R"(
       Background Colors
     ┌[QZ Window]─────────┐
     │Std. Cursor Colors  │
     │Zoltie, Olan, Tavvie│
     │Quillon, Pim, Ilse, │
     │& Vanto.  Thank you.│
     │Tagged Tomas Vendle │
     │Edited Field Colors │
     │Cursor AND Tagged   │
     │Blitzwerk did this. │
     └────────────────────┘
     Made in the Shade
     ┌[Prompt Window]─────┐
     │Prompt Input Field  │
     └────────────────────┘

     ┌[Info Window]───────┐
     │Informational Text  │
     └────────────────────┘

    This is the QZ Help Line
)";

// The element whose colours each cell shows: 1 to 9, a and b for elements 1 to 11; '.' is
// the black shadow (attribute 0). Row 5 is the cursor line, 9 the tagged line, 10 the
// edited field, 11 the tagged cursor.
constexpr std::string_view kPreviewColours = R"(
1111111111111111111111111111111
1111122222222222222222222221111
111..24444444444444444444421111
111..23333333333333333333321111
111..23333333333333333333321111
111..23333333333333333333321111
111..25555555555555555555521111
111..27777777777777777777721111
111..26666666666666666666621111
111..23333333333333333333321111
111..22222222222222222222221111
111......................111111
1111199999999999999999999991111
111..9aaaaaaaaaaaaaaaaaa9991111
111..99999999999999999999991111
111......................111111
11111bbbbbbbbbbbbbbbbbbbbbb1111
111..bbbbbbbbbbbbbbbbbbbbbb1111
111..bbbbbbbbbbbbbbbbbbbbbb1111
111......................111111
8888888888888888888888888888888
)";
constexpr zz::testing::Place kPreviewArea{.row = 3, .column = 50, .width = 31, .height = 21};

// The legend of the map above for a scheme.
zz::testing::Legend ElementInks(const core::ColourScheme& scheme) {
  // The '.' is fixed at attribute 0, because the shadow does not depend on the scheme.
  zz::testing::Legend legend = {{'.', 0}};
  for (int k = 1; k <= core::kElementCount; ++k) {
    const core::ColourElement& c = core::ElementOf(scheme, k);
    // Elements 10 and 11 must also fit in one character of the map: 10 gives 'a' and 11 gives 'b'.
    const char letter = static_cast<char>(k <= 9 ? '0' + k : 'a' + k - 10);
    legend.push_back({letter, static_cast<std::uint8_t>((c.fg + 16 * c.bg) & 255)});
  }
  return legend;
}

// The screen with the preview area blank: as the preview starts, or to compare what lies
// outside the area.
pc::CellMemory OutsideThePreview(pc::CellMemory cells) {
  for (int row = 3; row <= 23; ++row) {
    for (int column = 50; column <= 80; ++column)
      testing::CellOf(cells, row, column) = {' ', pc::kGreyOnBlack};
  }
  return cells;
}

// Cells outside the preview area hold a mark the preview must not touch.
pc::CellMemory MarkedScreen() {
  pc::CellMemory cells;
  cells.fill(pc::Cell{'#', 0x5A});
  return OutsideThePreview(cells);
}

// Element k gets foreground k and background 11 - k: eleven different attributes, none
// of them 0 or 255, so a cell painted with the wrong element shows.
core::ColourScheme DistinctScheme() {
  core::ColourScheme s{};
  for (int k = 1; k <= core::kElementCount; ++k) {
    // The attribute fg + 16 * bg comes to 176 - 15 * k here: 161 for element 1, down to 11 for
    // element 11, in steps of 15.
    core::ElementOf(s, k) = {static_cast<std::int16_t>(k), static_cast<std::int16_t>(11 - k)};
  }
  return s;
}

TEST(Preview, ShowsEveryElementInItsPlaceAndNothingOutsideItsArea) {
  // In the default scheme elements 1 and 3 are both 11 on 8, so a mix-up of the two would not
  // show; the second scheme tells them apart.
  const std::array<std::pair<const char*, core::ColourScheme>, 2> schemes = {
      {{"default scheme", core::kDefaultScheme}, {"distinct colours", DistinctScheme()}}};
  for (const auto& [name, scheme] : schemes) {
    SCOPED_TRACE(name);
    Session s;
    s.sm.machine.video.cells = MarkedScreen();
    s.p.state.currentScheme = scheme;
    DrawPreview(s.p);
    EXPECT_TRUE(zz::testing::ShowsPicture(s.cells(), kPreviewArea, kPreview));
    EXPECT_TRUE(
        zz::testing::ShowsColours(s.cells(), kPreviewArea, kPreviewColours, ElementInks(scheme)));
    // Both sides have the area blanked in the same way, so this compares just the cells around it.
    EXPECT_EQ(Differences(MarkedScreen(), OutsideThePreview(s.cells())), "");
    EXPECT_EQ(s.p.state.currentScheme, scheme);
  }
}

TEST(Preview, DefaultSchemeHidesTheShadowedTextBlackOnBlack) {
  Session s;
  DrawPreview(s.p);
  // The letters are in the cells although they cannot be seen: the shadow changes attributes, not
  // glyphs.
  EXPECT_EQ(s.text(14, 55, 17), "Made in the Shade");
  EXPECT_TRUE(zz::testing::RunHasAttr(s.sm.machine, 14, 54, 21, pc::kBlackOnBlack));
  // The shadow is two columns wide here and lies to the left of the window, whose frame begins in
  // column 55. It starts on row 5, one below the top of the frame.
  for (int row = 5; row <= 14; ++row) {
    EXPECT_EQ(s.cell(row, 53).attr, pc::kBlackOnBlack) << "row " << row;
    EXPECT_EQ(s.cell(row, 54).attr, pc::kBlackOnBlack) << "row " << row;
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
    EXPECT_EQ(s.cell(14, 54).attr, pc::kBlackOnBlack);  // the shadow still blackens
  }
  {
    SCOPED_TRACE("WINDOW_TEXT_COLOR 15 on 15: its lines keep the window interior's colours");
    Session s;
    core::ElementOf(s.p.state.currentScheme, core::kWindowTextColor) = {15, 15};
    DrawPreview(s.p);
    // These are the window lines in WINDOW_TEXT_COLOR; rows 5, 9, 10 and 11 belong to other
    // elements. Row 12, for example, shows kPreviewLines[7].
    for (int row : {6, 7, 8, 12}) {
      EXPECT_EQ(s.text(row, 56, 20), core::kPreviewLines[static_cast<std::size_t>(row - 5)]);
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
    // 218 is the top left corner of the frame. For the frame and title, 15 on 15 holds back the
    // attribute but not the glyph.
    EXPECT_EQ(s.cell(4, 55).ch, 218);
    EXPECT_EQ(s.text(4, 56, 11), "[QZ Window]");
    const auto bg = static_cast<std::uint8_t>(background);
    EXPECT_TRUE(zz::testing::RunHasAttr(s.sm.machine, 4, 55, 22, bg));
    EXPECT_TRUE(zz::testing::RunHasAttr(s.sm.machine, 13, 55, 22, bg));
    // Between the top and bottom lines just the side columns 55 and 76 belong to the frame; the
    // interior has colours of its own.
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

  // The preview drawn in between leaves other colours behind, so the last one must paint the whole
  // area anew and not build on what it finds.
  s.p.state.currentScheme = DistinctScheme();
  core::ElementOf(s.p.state.currentScheme, core::kWindowColor) = {15, 15};
  DrawPreview(s.p);
  s.p.state.currentScheme = core::kDefaultScheme;
  DrawPreview(s.p);
  EXPECT_EQ(Differences(once, s.cells()), "") << "after a preview of another scheme";
}

}  // namespace
}  // namespace zz::selector
