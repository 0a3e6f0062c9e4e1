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
#include "pc/scripted_machine.h"
#include "screen/devices.h"
#include "screen/text_screen.h"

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
    core::ApplyPalette(p, s.defaultPalette);
    std::int16_t buttons = 0;
    p.mouse.MouseReset(buttons);
    s.mousePresent = core::MousePresentFor(buttons);
    for (std::size_t i = 0; i < s.previewLines.size(); ++i) {
      s.previewLines[i] = core::kPreviewLines[i];
    }
    for (const core::BuiltInGalleryEntry& e : core::BuiltInGallery()) {
      s.gallery.push_back({std::string(e.name), e.scheme});
    }
    s.gallery.front().name = "Your QZ0.CFG";
    s.gallery.front().scheme = kLoaded;
    s.currentScheme = kLoaded;
    s.loadedScheme = kLoaded;
    s.currentPalette = LoadedPalette();
    screen::ClearRegion(sm.machine, 1, 1, 25, 80, 7);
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

  std::size_t Entries() const { return p.state.gallery.size(); }

  pc::ScriptedMachine sm;
  core::Program p;
};

struct Placed {
  int row;
  int column;
  std::string_view text;
};

// Everything in attribute 15 that the opened gallery shows left of the preview.
const Placed kOpenedScreen[] = {
    {1, 32, "QZ Color Gallery"},
    {3, 2, "Gallery Selection: Your QZ0.CFG             "},
    {5, 2, "Color Assignments: "},
    {7, 2, "BACKGROUND_COLOR.......9,2   "},
    {8, 2, "WINDOW_COLOR...........15,1   "},
    {9, 2, "WINDOW_TEXT_COLOR......14,1   "},
    {10, 2, "WINDOW_CURSOR_COLOR....12,13   "},
    {11, 2, "TAGGED_ITEM_COLOR......0,7   "},
    {12, 2, "TAGGED_CURSOR_COLOR....1,6   "},
    {13, 2, "EDIT_FIELD_COLOR.......10,0   "},
    {14, 2, "HELP_LINE_COLOR........0,3   "},
    {15, 2, "PROMPT_WINDOW_COLOR....7,4   "},
    {16, 2, "PROMPT_EDIT_COLOR......3,5   "},
    {17, 2, "INFO_WINDOW_COLOR......13,10   "},
    {21, 2, "<Space> to cycle through Gallery Selections"},
    {22, 2, "<Enter> to select, <Escape> to exit Gallery"},
    {23, 2, " Press P to select color palette (EGA/VGA)"},
};
constexpr std::string_view kMouseLine =
    "MOUSE OPERATION:   Click Right=Cycle     Click Left=Select    Click Both=Escape";

bool InPreview(int row, int column) {
  return row >= 3 && row <= 23 && column >= 50;
}

// One character per cell for the attributes of a row: the hex digit of 0 to 15, else '?'.
char AttrCode(int attr) {
  return attr < 16 ? "0123456789ABCDEF"[attr] : '?';
}

// Every cell outside the preview, row by row: the placed texts in attribute 15, blanks in
// attribute 7 everywhere else.
void ExpectOpenedScreen(const pc::Machine& m, bool mouseLine) {
  std::vector<std::string> text(pc::kRows + 1, std::string(pc::kColumns + 1, ' '));
  std::vector<std::string> attrs(pc::kRows + 1, std::string(pc::kColumns + 1, '7'));
  auto place = [&](const Placed& t) {
    text[static_cast<std::size_t>(t.row)].replace(static_cast<std::size_t>(t.column), t.text.size(),
                                                  t.text);
    attrs[static_cast<std::size_t>(t.row)].replace(static_cast<std::size_t>(t.column),
                                                   t.text.size(), t.text.size(), 'F');
  };
  for (const Placed& t : kOpenedScreen) place(t);
  if (mouseLine) place({25, 2, kMouseLine});
  for (int row = 1; row <= pc::kRows; ++row) {
    const int last = InPreview(row, 50) ? 49 : pc::kColumns;
    std::string actualAttrs;
    for (int column = 1; column <= last; ++column) actualAttrs += AttrCode(AttrAt(m, row, column));
    const auto r = static_cast<std::size_t>(row);
    const auto width = static_cast<std::size_t>(last);
    EXPECT_EQ(TextAt(m, row, 1, last), text[r].substr(1, width)) << "row " << row;
    EXPECT_EQ(actualAttrs, attrs[r].substr(1, width)) << "attributes of row " << row;
  }
}

TEST(ColourGallery, OpensOnTheLoadedConfigurationInItsOwnPalette) {
  for (bool mouse : {false, true}) {
    SCOPED_TRACE(mouse ? "with a mouse" : "without a mouse");
    GalleryRun run(pc::Display::VgaColour, mouse ? pc::kTwoButtonMouse : pc::kNoMouse);
    EXPECT_EQ(run.Run(), std::nullopt);
    const pc::Machine& m = run.sm.machine;

    ExpectOpenedScreen(m, mouse);
    EXPECT_EQ(run.p.state.currentScheme, kLoaded);
    EXPECT_EQ(Registers(m), LoadedPalette());
    // The preview is painted in entry 1's colours.
    EXPECT_EQ(AttrAt(m, 3, 50), screen::MakeAttribute(9, 2));
    EXPECT_EQ(TextAt(m, 5, 56, 20), "Std. Cursor Colors  ");
    EXPECT_EQ(AttrAt(m, 5, 56), screen::MakeAttribute(12, 13));
    EXPECT_EQ(AttrAt(m, 23, 50), screen::MakeAttribute(0, 3));
  }
}

TEST(ColourGallery, SpaceShowsThePredefinedSchemesInTheDefaultPalette) {
  GalleryRun run;
  run.sm.key(' ');
  EXPECT_EQ(run.Run(), std::nullopt);
  const pc::Machine& m = run.sm.machine;
  const core::ColourScheme& rue = run.p.state.gallery[1].scheme;

  EXPECT_EQ(TextAt(m, 3, 21, 26), "Rue's Favorite            ");
  EXPECT_EQ(TextAt(m, 7, 2, 30), "BACKGROUND_COLOR.......11,8   ");
  // "0,11" replaces the longer "12,13": the trailing blanks wipe its last digit.
  EXPECT_EQ(TextAt(m, 10, 2, 31), "WINDOW_CURSOR_COLOR....0,11    ");
  EXPECT_EQ(TextAt(m, 17, 25, 8), "12,11   ");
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
    const core::GalleryEntry& entry = run.p.state.gallery[k % n];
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
    run.sm.key(13);
    EXPECT_EQ(run.Run(), Screen::kColourSelector);
    EXPECT_EQ(run.sm.stepsLeft(), 0u);
    EXPECT_EQ(run.p.state.currentScheme, run.p.state.gallery[spaces % run.Entries()].scheme);
    EXPECT_EQ(run.p.state.currentPalette, core::kDefaultPalette);
  }
}

TEST(ColourGallery, EscGoesBackWithTheColoursAsLoaded) {
  for (std::size_t spaces : {0u, 3u}) {
    SCOPED_TRACE("after " + std::to_string(spaces) + " presses of Space");
    GalleryRun run;
    run.p.state.currentScheme = core::kDefaultScheme;  // edited and not saved
    for (std::size_t k = 0; k < spaces; ++k) run.sm.key(' ');
    run.sm.key(27);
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
     [](pc::ScriptedMachine& sm) { sm.click(0).key(27); }, Screen::kMainMenu, -1},
    {"extended keys and keys without a function are ignored", pc::kNoMouse, false,
     // Down's scan code 80 is the code of P: it must not open the palette selector.
     [](pc::ScriptedMachine& sm) { sm.extended(80).extended(72).key('x').key(' ').key(13); },
     Screen::kColourSelector, 1},
    {"mouse motion's arrow keys are dropped", pc::kTwoButtonMouse, true,
     [](pc::ScriptedMachine& sm) { sm.mouseMove(3, 0).mouseMove(0, -3).key(13); },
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
    EXPECT_EQ(
        run.p.state.currentScheme,
        c.entry < 0 ? kLoaded : run.p.state.gallery[static_cast<std::size_t>(c.entry)].scheme);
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
    run.sm.key(27);
    // The palette selector returns at once: the Esc reaches the gallery.
    EXPECT_EQ(run.Run(), Screen::kMainMenu);
    EXPECT_EQ(run.sm.stepsLeft(), 0u);
    EXPECT_TRUE(after == before);
    EXPECT_EQ(run.p.state.currentPalette, LoadedPalette());
  }
}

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
  run.sm.key(27);  // leaves the palette selector
  run.Snapshot(after);
  run.sm.key(27);  // leaves the gallery
  EXPECT_EQ(run.Run(), Screen::kMainMenu);
  EXPECT_EQ(run.sm.stepsLeft(), 0u);

  // The palette selector edits CurrentPalette, not the default one shown before.
  EXPECT_EQ(registersDuring, LoadedPalette());

  // Cells that the palette selector leaves alone show what the gallery did before it:
  // rows 3 to 25 of columns 1 to 45 and rows 23 to 25 cleared in attribute 0, the rest
  // (the preview included) kept.
  auto cell = [](const pc::CellMemory& cells, int row, int column) {
    return cells[static_cast<std::size_t>(pc::CellIndex(row, column))];
  };
  for (int column = 1; column <= 80; ++column) {
    EXPECT_EQ(cell(during, 23, column), (pc::Cell{' ', 0})) << "row 23, column " << column;
    if (column <= 45) {
      EXPECT_EQ(cell(during, 3, column), (pc::Cell{' ', 0})) << "row 3, column " << column;
      EXPECT_EQ(cell(during, 22, column), (pc::Cell{' ', 0})) << "row 22, column " << column;
    } else {
      EXPECT_EQ(cell(during, 3, column), cell(before, 3, column)) << "row 3, column " << column;
      EXPECT_EQ(cell(during, 22, column), cell(before, 22, column)) << "row 22, column " << column;
    }
    EXPECT_EQ(cell(during, 2, column), cell(before, 2, column)) << "row 2, column " << column;
  }
  for (int row = 4; row <= 21; ++row) {
    for (int column = 42; column <= 45; ++column) {
      EXPECT_EQ(cell(during, row, column), (pc::Cell{' ', 0}))
          << "row " << row << ", column " << column;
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
