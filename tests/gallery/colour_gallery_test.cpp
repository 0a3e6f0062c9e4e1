#include "gallery/colour_gallery.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/palette_and_screen.h"
#include "core/startup.h"
#include "core/tables.h"
#include "pc/attributes.h"
#include "pc/scripted_machine.h"
#include "screen/devices.h"
#include "screen/text_screen.h"
#include "support/palette_picture.h"
#include "support/screen_picture.h"

namespace zz {
namespace pc {
// Readable failures for single cells.
void PrintTo(const Cell& c, std::ostream* os) {
  *os << "'" << static_cast<char>(c.ch) << "' attribute " << static_cast<int>(c.attr);
}
}  // namespace pc

namespace {

using core::ColourElement;
using core::Screen;
using pc::key::kEnter;
using pc::key::kEsc;

// The configuration "as loaded": distinct from every predefined scheme where the tests
// look, with values of one to five characters.
const core::ColourScheme kLoaded = {
    ColourElement{9, 2},
    {15, 1},
    {14, 1},
    {12, 13},
    {0, 7},
    {1, 6},
    {10, 0},
    {0, 3},
    {7, 4},
    {3, 5},
    {13, 10},
};

// The configuration's own palette, different from the default in registers 1 and 14.
core::PaletteTable LoadedPalette() {
  core::PaletteTable table = core::kDefaultPalette;
  table[1] = 9;
  table[14] = 33;
  return table;
}

std::string TextAt(const pc::Machine& m, int row, int column, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) {
    text += static_cast<char>(
        m.video.cells[static_cast<std::size_t>(pc::CellIndex(row, column + i))].ch);
  }
  return text;
}

int AttrAt(const pc::Machine& m, int row, int column) {
  return m.video.cells[static_cast<std::size_t>(pc::CellIndex(row, column))].attr;
}

core::PaletteTable Registers(const pc::Machine& m) {
  core::PaletteTable table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = m.video.palette[i];
  return table;
}

// A program prepared as start-up leaves it with QZ0.CFG loaded.
struct GalleryRun {
  explicit GalleryRun(pc::Display display = pc::Display::VgaColour,
                      pc::MouseSetup mouse = pc::kNoMouse)
      : sm(display, mouse), p(sm.machine) {
    core::State& s = p.state;
    s.monitorType = screen::DetectMonitor(sm.machine);
    core::ApplyDefaultPalette(p);
    std::int16_t buttons = 0;
    p.mouse.MouseReset(buttons);
    s.mousePresent = core::MousePresentFlag(core::MousePresentFor(buttons));
    s.configFileName = "QZ0.CFG";
    s.currentScheme = kLoaded;
    s.loadedScheme = kLoaded;
    s.currentPalette = LoadedPalette();
    screen::ClearRegion(sm.machine, 1, 1, pc::kRows, pc::kColumns, pc::kGreyOnBlack);
    screen::SetBlink(sm.machine, 0);
  }

  // The screen the gallery goes on to, or nothing when it was still waiting for input
  // when the script ran out.
  std::optional<Screen> Run() {
    try {
      return gallery::RunColourGallery(p);
    } catch (const pc::ScriptedMachine::ScriptEnded&) {
      return std::nullopt;
    }
  }

  // A step of the script that records the screen when the program next polls.
  void Snapshot(pc::CellMemory& into) {
    sm.step([&into](pc::Machine& m) { into = m.video.cells; });
  }

  std::size_t Entries() const { return core::kGallerySize; }

  pc::ScriptedMachine sm;
  core::Program p;
};

// The gallery as it opens on the configuration as loaded, rows 1 to 24; row 25 holds the
// mouse line where there is a mouse.
constexpr std::string_view kOpenedScreen = R"(
                               QZ Color Gallery

 Gallery Selection: Your QZ0.CFG                        Background Colors
                                                      ┌[QZ Window]─────────┐
 Color Assignments:                                   │Std. Cursor Colors  │
                                                      │Zoltie, Olan, Tavvie│
 BACKGROUND_COLOR.......9,2                           │Quillon, Pim, Ilse, │
 WINDOW_COLOR...........15,1                          │& Vanto.  Thank you.│
 WINDOW_TEXT_COLOR......14,1                          │Tagged Tomas Vendle │
 WINDOW_CURSOR_COLOR....12,13                         │Edited Field Colors │
 TAGGED_ITEM_COLOR......0,7                           │Cursor AND Tagged   │
 TAGGED_CURSOR_COLOR....1,6                           │Blitzwerk did this. │
 EDIT_FIELD_COLOR.......10,0                          └────────────────────┘
 HELP_LINE_COLOR........0,3                           Made in the Shade
 PROMPT_WINDOW_COLOR....7,4                           ┌[Prompt Window]─────┐
 PROMPT_EDIT_COLOR......3,5                           │Prompt Input Field  │
 INFO_WINDOW_COLOR......13,10                         └────────────────────┘

                                                      ┌[Info Window]───────┐
                                                      │Informational Text  │
 <Space> to cycle through Gallery Selections          └────────────────────┘
 <Enter> to select, <Escape> to exit Gallery
  Press P to select color palette (EGA/VGA)          This is the QZ Help Line

)";
constexpr std::string_view kMouseLine =
    "MOUSE OPERATION:   Click Right=Cycle     Click Left=Select    Click Both=Escape";

// . grey (7) and W white (15); the preview in the colours of the loaded configuration's
// elements, 1 to 9, a and b for elements 1 to 11, and 0 its black shadow.
constexpr std::string_view kOpenedColours = R"(
...............................WWWWWWWWWWWWWWWW.................................
................................................................................
.WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW....1111111111111111111111111111111
.................................................1111122222222222222222222221111
.WWWWWWWWWWWWWWWWWWW.............................1110024444444444444444444421111
.................................................1110023333333333333333333321111
.WWWWWWWWWWWWWWWWWWWWWWWWWWWWW...................1110023333333333333333333321111
.WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW..................1110023333333333333333333321111
.WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW..................1110025555555555555555555521111
.WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW.................1110027777777777777777777721111
.WWWWWWWWWWWWWWWWWWWWWWWWWWWWW...................1110026666666666666666666621111
.WWWWWWWWWWWWWWWWWWWWWWWWWWWWW...................1110023333333333333333333321111
.WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW..................1110022222222222222222222221111
.WWWWWWWWWWWWWWWWWWWWWWWWWWWWW...................1110000000000000000000000111111
.WWWWWWWWWWWWWWWWWWWWWWWWWWWWW...................1111199999999999999999999991111
.WWWWWWWWWWWWWWWWWWWWWWWWWWWWW...................111009aaaaaaaaaaaaaaaaaa9991111
.WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW.................1110099999999999999999999991111
.................................................1110000000000000000000000111111
.................................................11111bbbbbbbbbbbbbbbbbbbbbb1111
.................................................11100bbbbbbbbbbbbbbbbbbbbbb1111
.WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW.....11100bbbbbbbbbbbbbbbbbbbbbb1111
.WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW.....1110000000000000000000000111111
.WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW......8888888888888888888888888888888
................................................................................
)";
constexpr zz::testing::Place kAboveRow25{.row = 1, .column = 1, .width = 80, .height = 24};

zz::testing::Legend OpenedLegend() {
  zz::testing::Legend legend = {
      {'.', pc::kGreyOnBlack}, {'W', pc::kWhiteOnBlack}, {'0', pc::kBlackOnBlack}};
  for (int k = 1; k <= core::kElementCount; ++k) {
    const ColourElement& c = core::ElementOf(kLoaded, k);
    legend.push_back(
        {"0123456789ab"[k], static_cast<std::uint8_t>(screen::MakeAttribute(c.fg, c.bg))});
  }
  return legend;
}

TEST(ColourGallery, OpensOnTheLoadedConfigurationInItsOwnPalette) {
  for (bool mouse : {false, true}) {
    SCOPED_TRACE(mouse ? "with a mouse" : "without a mouse");
    GalleryRun run(pc::Display::VgaColour, mouse ? pc::kTwoButtonMouse : pc::kNoMouse);
    EXPECT_EQ(run.Run(), std::nullopt);
    const pc::Machine& m = run.sm.machine;

    EXPECT_TRUE(zz::testing::ShowsPicture(m, kAboveRow25, kOpenedScreen));
    EXPECT_TRUE(zz::testing::ShowsColours(m, kAboveRow25, kOpenedColours, OpenedLegend()));
    const zz::testing::Place row25{.row = 25, .column = 1, .width = 80};
    EXPECT_TRUE(zz::testing::ShowsPicture(m, row25, mouse ? " " + std::string(kMouseLine) : ""));
    EXPECT_TRUE(zz::testing::ShowsColours(
        m, row25, mouse ? "." + std::string(79, 'W') : std::string(80, '.'), OpenedLegend()));
    EXPECT_EQ(run.p.state.currentScheme, kLoaded);
    EXPECT_EQ(Registers(m), LoadedPalette());
  }
}

TEST(ColourGallery, SpaceShowsThePredefinedSchemesInTheDefaultPalette) {
  GalleryRun run;
  run.sm.key(' ');
  EXPECT_EQ(run.Run(), std::nullopt);
  const pc::Machine& m = run.sm.machine;
  const core::ColourScheme& rue = core::GalleryEntryAt(run.p.state, 1).scheme;

  // Each value replaces the one before it, its trailing blanks wiping what was longer: on
  // row 10 "0,11" takes the place of "12,13".
  EXPECT_TRUE(zz::testing::ShowsPicture(m, {.row = 3, .column = 1, .width = 49}, R"(
 Gallery Selection: Rue's Favorite

 Color Assignments:

 BACKGROUND_COLOR.......11,8
 WINDOW_COLOR...........15,8
 WINDOW_TEXT_COLOR......11,8
 WINDOW_CURSOR_COLOR....0,11
 TAGGED_ITEM_COLOR......11,4
 TAGGED_CURSOR_COLOR....3,14
 EDIT_FIELD_COLOR.......14,8
 HELP_LINE_COLOR........15,8
 PROMPT_WINDOW_COLOR....0,11
 PROMPT_EDIT_COLOR......1,11
 INFO_WINDOW_COLOR......12,11
)"));
  EXPECT_EQ(AttrAt(m, 10, 28), 15);

  EXPECT_EQ(run.p.state.currentScheme, rue);
  EXPECT_EQ(Registers(m), core::kDefaultPalette);
  EXPECT_EQ(run.p.state.currentPalette, LoadedPalette());  // shown, not replaced
  EXPECT_EQ(AttrAt(m, 3, 50), screen::MakeAttribute(11, 8));
  EXPECT_EQ(AttrAt(m, 5, 56), screen::MakeAttribute(0, 11));
  EXPECT_EQ(AttrAt(m, 23, 50), screen::MakeAttribute(15, 8));
}

TEST(ColourGallery, SpaceCyclesThroughEveryEntryAndBackToTheConfiguration) {
  GalleryRun run;
  const std::size_t n = run.Entries();
  ASSERT_EQ(n, 10u);
  struct Seen {
    std::string name;
    core::ColourScheme scheme;
    core::PaletteTable registers;
    int helpLineAttr;
  };
  std::vector<Seen> seen;
  for (std::size_t k = 1; k <= n; ++k) {
    run.sm.key(' ');
    run.sm.step([&](pc::Machine& m) {
      seen.push_back(
          {TextAt(m, 3, 21, 25), run.p.state.currentScheme, Registers(m), AttrAt(m, 23, 50)});
    });
  }
  EXPECT_EQ(run.Run(), std::nullopt);
  ASSERT_EQ(seen.size(), n);

  for (std::size_t k = 1; k <= n; ++k) {
    const core::GalleryEntry entry = core::GalleryEntryAt(run.p.state, k % n);
    SCOPED_TRACE("after " + std::to_string(k) + " presses of Space: " + entry.name);
    const Seen& s = seen[k - 1];
    EXPECT_EQ(s.name, (entry.name + std::string(25, ' ')).substr(0, 25));
    EXPECT_EQ(s.scheme, entry.scheme);
    EXPECT_EQ(s.registers, k % n == 0 ? LoadedPalette() : core::kDefaultPalette);
    const ColourElement& help = core::ElementOf(entry.scheme, core::kHelpLineColor);
    EXPECT_EQ(s.helpLineAttr, screen::MakeAttribute(help.fg, help.bg));
  }
  // Back from the 23 characters of "Dr. Kip's Mononucleosis" to the configuration's name.
  EXPECT_EQ(seen.back().name, "Your QZ0.CFG             ");
}

TEST(ColourGallery, EnterTakesTheEntryShownWithTheDefaultPalette) {
  for (std::size_t spaces : {0u, 2u, 11u}) {
    SCOPED_TRACE("after " + std::to_string(spaces) + " presses of Space");
    GalleryRun run;
    for (std::size_t k = 0; k < spaces; ++k) run.sm.key(' ');
    run.sm.key(kEnter);
    EXPECT_EQ(run.Run(), Screen::kColourSelector);
    EXPECT_EQ(run.sm.stepsLeft(), 0u);
    EXPECT_EQ(run.p.state.currentScheme,
              core::GalleryEntryAt(run.p.state, spaces % run.Entries()).scheme);
    EXPECT_EQ(run.p.state.currentPalette, core::kDefaultPalette);
  }
}

TEST(ColourGallery, EscGoesBackWithTheColoursAsLoaded) {
  for (std::size_t spaces : {0u, 3u}) {
    SCOPED_TRACE("after " + std::to_string(spaces) + " presses of Space");
    GalleryRun run;
    run.p.state.currentScheme = core::kDefaultScheme;  // edited and not saved
    for (std::size_t k = 0; k < spaces; ++k) run.sm.key(' ');
    run.sm.key(kEsc);
    EXPECT_EQ(run.Run(), Screen::kMainMenu);
    EXPECT_EQ(run.p.state.currentScheme, kLoaded);
    EXPECT_EQ(run.p.state.currentPalette, LoadedPalette());
  }
}

// How the gallery reads its input: clicks as keys through its click text, everything but
// ordinary keys dropped.
struct InputCase {
  const char* label;
  pc::MouseSetup mouse;
  bool motionPrepared;  // as the colour selector leaves the mouse: mode 3, dead zones 1
  std::function<void(pc::ScriptedMachine&)> script;
  Screen next;
  int entry;  // 0-based entry taken by Enter; -1: the colours as loaded
};

const InputCase kInputCases[] = {
    {"right click cycles, left click selects", pc::kTwoButtonMouse, false,
     [](pc::ScriptedMachine& sm) { sm.click(1).click(0); }, Screen::kColourSelector, 1},
    {"left click selects the configuration", pc::kTwoButtonMouse, false,
     [](pc::ScriptedMachine& sm) { sm.click(0); }, Screen::kColourSelector, 0},
    {"both buttons escape", pc::kTwoButtonMouse, false,
     [](pc::ScriptedMachine& sm) { sm.click(1).clickBoth(); }, Screen::kMainMenu, -1},
    {"a one-button mouse's click is never read", pc::MouseSetup{true, 1}, false,
     [](pc::ScriptedMachine& sm) { sm.click(0).key(kEsc); }, Screen::kMainMenu, -1},
    {"extended keys and keys without a function are ignored", pc::kNoMouse, false,
     // Down's scan code 80 is the code of P: it must not open the palette selector.
     [](pc::ScriptedMachine& sm) {
       sm.extended(pc::scan::kDown).extended(pc::scan::kUp).key('x').key(' ').key(kEnter);
     },
     Screen::kColourSelector, 1},
    {"mouse motion's arrow keys are dropped", pc::kTwoButtonMouse, true,
     [](pc::ScriptedMachine& sm) { sm.mouseMove(3, 0).mouseMove(0, -3).key(kEnter); },
     Screen::kColourSelector, 0},
};

TEST(ColourGallery, InputFromKeysAndMouse) {
  for (const InputCase& c : kInputCases) {
    SCOPED_TRACE(c.label);
    GalleryRun run(pc::Display::VgaColour, c.mouse);
    if (c.motionPrepared) {
      run.p.mouse.MouseLimits(1, 1, 21, 21);
      run.p.mouse.MouseMoveTo(11, 11);
      run.p.state.motion = {3, 10, 10};
    }
    c.script(run.sm);
    EXPECT_EQ(run.Run(), c.next);
    EXPECT_EQ(run.sm.stepsLeft(), 0u);
    EXPECT_EQ(run.p.state.currentScheme,
              c.entry < 0
                  ? kLoaded
                  : core::GalleryEntryAt(run.p.state, static_cast<std::size_t>(c.entry)).scheme);
  }
}

TEST(ColourGallery, PaletteKeyOnADisplayWithoutPaletteRegistersRestoresTheScreen) {
  for (char key : {'P', 'p'}) {
    SCOPED_TRACE(std::string("key ") + key);
    GalleryRun run(pc::Display::Cga);
    pc::CellMemory before{}, after{};
    run.Snapshot(before);
    run.sm.key(static_cast<std::uint8_t>(key));
    run.Snapshot(after);
    run.sm.key(kEsc);
    // The palette selector returns at once: the Esc reaches the gallery.
    EXPECT_EQ(run.Run(), Screen::kMainMenu);
    EXPECT_EQ(run.sm.stepsLeft(), 0u);
    EXPECT_TRUE(after == before);
    EXPECT_EQ(run.p.state.currentPalette, LoadedPalette());
  }
}

// P in the gallery: the palette selector on the configuration's own palette (9 in entry 1,
// 33 in entry 14) over the cleared left part, the preview beside it but for its help line.
const std::string kPaletteBesidePreview =
    testing::PaletteBesidePreview({0, 9, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 33, 63});

TEST(ColourGallery, PaletteSelectorRunsBesideThePreviewOnTheConfigurationsPalette) {
  GalleryRun run;
  pc::CellMemory before{}, during{}, after{};
  core::PaletteTable registersDuring{};
  run.sm.key(' ');  // a predefined entry: the default palette in the registers
  run.Snapshot(before);
  run.sm.key('P');
  run.sm.step([&](pc::Machine& m) {
    during = m.video.cells;
    registersDuring = Registers(m);
  });
  run.sm.key(kEsc);  // leaves the palette selector
  run.Snapshot(after);
  run.sm.key(kEsc);  // leaves the gallery
  EXPECT_EQ(run.Run(), Screen::kMainMenu);
  EXPECT_EQ(run.sm.stepsLeft(), 0u);

  // The palette selector edits CurrentPalette, not the default one shown before.
  EXPECT_EQ(registersDuring, LoadedPalette());
  EXPECT_TRUE(zz::testing::ShowsPicture(during, zz::testing::kWholeScreen, kPaletteBesidePreview));

  // Cells that the palette selector leaves alone show what the gallery did before it:
  // rows 3 to 25 of columns 1 to 45 and rows 23 to 25 cleared black on black, the rest
  // (the preview included) kept.
  auto cell = [](const pc::CellMemory& cells, int row, int column) {
    return cells[static_cast<std::size_t>(pc::CellIndex(row, column))];
  };
  const pc::Cell cleared{' ', pc::kBlackOnBlack};
  for (int column = 1; column <= 80; ++column) {
    EXPECT_EQ(cell(during, 23, column), cleared) << "row 23, column " << column;
    if (column <= 45) {
      EXPECT_EQ(cell(during, 3, column), cleared) << "row 3, column " << column;
      EXPECT_EQ(cell(during, 22, column), cleared) << "row 22, column " << column;
    } else {
      EXPECT_EQ(cell(during, 3, column), cell(before, 3, column)) << "row 3, column " << column;
      EXPECT_EQ(cell(during, 22, column), cell(before, 22, column)) << "row 22, column " << column;
    }
    EXPECT_EQ(cell(during, 2, column), cell(before, 2, column)) << "row 2, column " << column;
  }
  for (int row = 4; row <= 21; ++row) {
    for (int column = 42; column <= 45; ++column) {
      EXPECT_EQ(cell(during, row, column), cleared) << "row " << row << ", column " << column;
    }
    for (int column = 46; column <= 80; ++column) {
      EXPECT_EQ(cell(during, row, column), cell(before, row, column))
          << "row " << row << ", column " << column;
    }
  }
  EXPECT_TRUE(after == before);
}

}  // namespace
}  // namespace zz
