// What the palette selector draws: the whole screen on entry, and which cells each key
// may change.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "pc/attributes.h"
#include "selector_session.h"
#include "support/screen_picture.h"

namespace zz::palette::testing {
namespace {

// No entry equals its default, so D on entry 6 changes 16 to 20 and Ctrl+D has a new value to
// write on every line. Without a difference the cells would look untouched.
const core::PaletteTable kOwnPalette = {10, 11, 12, 13, 14, 15, 16, 17,
                                        18, 19, 20, 21, 22, 23, 24, 25};

// The screen right after entry with the default palette, over the caller's cells (~).
// Columns 4 to 6 of an entry line are first written when the arrow leaves it.
constexpr std::string_view kEntryScreen = R"(
~~~~~~~~~~~~~~~~~~~~~ZURAZORE EGA/VGA Color Palette Selector~~~~~~~~~~~~~~~~~~~~
~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~┌─────────────────────────────────────┐~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~╞══► 0~│~~████████████████████~~│~  0~│~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~│~~~ 1~│~~████████████████████~~│~  1~│~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~│~~~ 2~│~~████████████████████~~│~  2~│~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~│~~~ 3~│~~████████████████████~~│~  3~│~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~│~~~ 4~│~~████████████████████~~│~  4~│~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~│~~~ 5~│~~████████████████████~~│~  5~│~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~│~~~ 6~│~~████████████████████~~│~ 20~│~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~│~~~ 7~│~~████████████████████~~│~  7~│~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~│~~~ 8~│~~████████████████████~~│~ 56~│~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~│~~~ 9~│~~████████████████████~~│~ 57~│~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~│~~~10~│~~████████████████████~~│~ 58~│~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~│~~~11~│~~████████████████████~~│~ 59~│~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~│~~~12~│~~████████████████████~~│~ 60~│~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~│~~~13~│~~████████████████████~~│~ 61~│~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~│~~~14~│~~████████████████████~~│~ 62~│~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~│~~~15~│~~████████████████████~~│~ 63~│~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~└─────────────────────────────────────┘~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
 Use ↑↓ keys to select color,  ←→ keys to change palette, press <Esc> when done~
 R = restore color   ^R = restore all   D = restore default   ^D = all defaults~
)";

// W white (15) for the texts and lines, 0 to f each bar in its own entry's colour on
// black, ~ the caller's attribute.
constexpr std::string_view kEntryColours = R"(
~~~~~~~~~~~~~~~~~~~~~WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW~~~~~~~~~~~~~~~~~~~~
~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~WWWWWW~W~~00000000000000000000~~W~WWW~W~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~W~~~WW~W~~11111111111111111111~~W~WWW~W~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~W~~~WW~W~~22222222222222222222~~W~WWW~W~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~W~~~WW~W~~33333333333333333333~~W~WWW~W~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~W~~~WW~W~~44444444444444444444~~W~WWW~W~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~W~~~WW~W~~55555555555555555555~~W~WWW~W~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~W~~~WW~W~~66666666666666666666~~W~WWW~W~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~W~~~WW~W~~77777777777777777777~~W~WWW~W~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~W~~~WW~W~~88888888888888888888~~W~WWW~W~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~W~~~WW~W~~99999999999999999999~~W~WWW~W~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~W~~~WW~W~~aaaaaaaaaaaaaaaaaaaa~~W~WWW~W~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~W~~~WW~W~~bbbbbbbbbbbbbbbbbbbb~~W~WWW~W~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~W~~~WW~W~~cccccccccccccccccccc~~W~WWW~W~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~W~~~WW~W~~dddddddddddddddddddd~~W~WWW~W~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~W~~~WW~W~~eeeeeeeeeeeeeeeeeeee~~W~WWW~W~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~W~~~WW~W~~ffffffffffffffffffff~~W~WWW~W~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW~
WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW~
)";

// Maps each letter of the colour picture to an attribute byte. A bar's digit is its entry number
// used directly as the attribute: the low four bits give the foreground and the high bits stay 0
// for black, so the bar of entry 0 is black on black.
zz::testing::Legend EntryLegend() {
  zz::testing::Legend legend = {{'~', kCallerCell.attr}, {'W', pc::kWhiteOnBlack}};
  for (int i = 0; i < 16; ++i) {
    legend.push_back({"0123456789abcdef"[i], static_cast<std::uint8_t>(i)});
  }
  return legend;
}

// Lists the first differing cells as (row,column) char/attr.
std::string Differences(const pc::CellMemory& got, const pc::CellMemory& want) {
  std::ostringstream out;
  int shown = 0;
  for (int row = 1; row <= pc::kRows; ++row) {
    for (int column = 1; column <= pc::kColumns; ++column) {
      const pc::Cell& g = CellAt(got, row, column);
      const pc::Cell& w = CellAt(want, row, column);
      // The counter goes up only for cells that differ, because an equal pair skips the second
      // test. From the thirteenth difference on, cells are counted but no longer listed.
      if (g == w || ++shown > 12) continue;
      // The braces turn the bytes into int, so they print as numbers and not as characters.
      out << " (" << row << "," << column << ") got " << int{g.ch} << "/" << int{g.attr} << " want "
          << int{w.ch} << "/" << int{w.attr};
    }
  }
  // Even a single difference adds both whole screens, since a list cut off at 12 cells may hide
  // the pattern.
  if (shown > 0) out << "\n" << zz::testing::BothPictures(want, got, 1, 1, pc::kRows, pc::kColumns);
  return out.str();
}

TEST(PaletteSelectorScreen, EntryDrawsTheWholeLayoutOnEveryPaletteDisplay) {
  for (pc::Display d : {pc::Display::EgaMonochrome, pc::Display::EgaColour,
                        pc::Display::VgaMonochrome, pc::Display::VgaColour}) {
    SCOPED_TRACE("display " + std::to_string(static_cast<int>(d)));
    // Only the closing Esc is involved here, so everything seen comes from entering and leaving.
    Session s(d);
    // Every register must be loaded from the table on entry, whatever it held.
    s.sm.machine.video.palette.fill(33);
    s.Run();
    EXPECT_TRUE(
        zz::testing::ShowsPicture(s.AfterEntry().cells, zz::testing::kWholeScreen, kEntryScreen));
    EXPECT_TRUE(zz::testing::ShowsColours(s.AfterEntry().cells, zz::testing::kWholeScreen,
                                          kEntryColours, EntryLegend()));
    EXPECT_FALSE(s.sm.machine.video.blink) << "bit 7 must select bright backgrounds";
    // Entering and leaving without a change must leave the caller's table alone.
    EXPECT_EQ(s.p.state.currentPalette, core::kDefaultPalette);
    EXPECT_TRUE(s.sm.tones().empty());
    // Esc itself draws nothing.
    EXPECT_EQ(Differences(s.sm.machine.video.cells, s.AfterEntry().cells), "");
  }
}

// A stretch of one row, counted from 1, with both end columns included.
struct Span {
  int row, left, right;
};

// The keys in before only set the scene; the cells are compared across the one key that follows.
// An empty allowed list means that no cell may change, and a filled one that at least one cell
// must.
struct WriteCase {
  const char* name;
  std::vector<pc::KeyStroke> before;
  pc::KeyStroke key;
  std::vector<Span> allowed;
};

// Adds the value cells of all sixteen entries, rows 5 to 20, for the commands that may rewrite
// every value. The list comes in by value, so the spans given by the caller are extended in a
// copy.
std::vector<Span> ValueColumnAnd(std::vector<Span> more) {
  for (int row = 5; row <= 20; ++row) more.push_back({row, 37, 39});
  return more;
}

TEST(PaletteSelectorScreen, EachKeyChangesOnlyItsOwnCells) {
  const std::vector<pc::KeyStroke> toEntry6(6, kDown);
  // R and Ctrl+R need something to undo. After this Right entry 6 holds 17 instead of 16, so
  // restoring it changes a visible cell.
  std::vector<pc::KeyStroke> changedEntry6 = toEntry6;
  changedEntry6.push_back(kRight);
  // Row 11 is entry 6: its bar lies in columns 13 to 32 and its value in 37 to 39. A bar drawn
  // again with the same cells does not count as a change here; the test of redrawn bars at the end
  // covers that.
  const std::vector<Span> entry6Line = {{11, 13, 32}, {11, 37, 39}};
  // A move may touch columns 3 to 6 of two rows, the one the arrow leaves and the one it reaches.
  // Down from entry 6 gives rows 11 and 12, while Up on entry 0 wraps to entry 15 and gives rows 5
  // and 20. Ctrl+R and Ctrl+D go back to entry 0, so they have the arrow cells of rows 11 and 5
  // besides the values.
  const WriteCase cases[] = {
      {"Right", toEntry6, kRight, entry6Line},
      {"Left", toEntry6, kLeft, entry6Line},
      {"R", changedEntry6, Key('R'), entry6Line},
      {"D", toEntry6, Key('D'), entry6Line},
      {"Down", toEntry6, kDown, {{11, 3, 6}, {12, 3, 6}}},
      {"Up on entry 0", {}, kUp, {{5, 3, 6}, {20, 3, 6}}},
      {"End", toEntry6, kEnd, {{11, 3, 6}, {20, 3, 6}}},
      {"Ctrl+R", changedEntry6, kCtrlR, ValueColumnAnd({{11, 3, 6}, {5, 3, 6}})},
      {"Ctrl+D", toEntry6, kCtrlD, ValueColumnAnd({{11, 3, 6}, {5, 3, 6}})},
      {"Insert", toEntry6, kInsert, {}},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    Session s(pc::Display::VgaColour, kOwnPalette);
    for (const pc::KeyStroke& k : c.before) s.Press(k);
    s.Press(c.key);
    s.Run();
    // With no keys before, as for Up on entry 0, this asks for AfterKey(0), which has to be the
    // screen as it stood after entry.
    const pc::CellMemory& was = s.AfterKey(c.before.size()).cells;
    const pc::CellMemory& now = s.AfterKey(c.before.size() + 1).cells;
    int changed = 0;
    for (int row = 1; row <= pc::kRows; ++row) {
      for (int column = 1; column <= pc::kColumns; ++column) {
        if (CellAt(was, row, column) == CellAt(now, row, column)) continue;
        ++changed;
        bool inside = false;
        for (const Span& a : c.allowed) {
          // The spans are alternatives: a changed cell needs to lie in just one of them.
          inside = inside || (row == a.row && column >= a.left && column <= a.right);
        }
        EXPECT_TRUE(inside) << "cell (" << row << "," << column << ") changed";
      }
    }
    // Checks both directions at once: a key without allowed cells must change nothing, and a key
    // with allowed cells must change something. Without it, a key that did nothing would pass.
    EXPECT_EQ(changed == 0, c.allowed.empty()) << changed << " cells changed";
  }
}

// The arrow goes from entry 0 to 1, to 2 and back to 1, so it is left behind once going down (row
// 5) and once going up (row 7). Both rows must look the same afterwards.
TEST(PaletteSelectorScreen, ArrowLeavesTheBoxEdgeAndThreeBlanksBehind) {
  Session s(pc::Display::VgaColour);
  s.Press({kDown, kDown, kUp});
  s.Run();
  ExpectArrowAt(s.AfterKey(1).cells, 1);
  ExpectArrowAt(s.AfterKey(3).cells, 1);
  for (int row : {5, 7}) {
    // Character 0xB3 is the single vertical line of the box in the PC character set. It replaces
    // the joined edge in column 3, and the blanks cover columns 4 to 6.
    EXPECT_EQ(TextAt(s.AfterKey(3).cells, row, 3, 4), "\xB3   ") << "row " << row;
    // The blanks are written in white on black too, so the caller's attribute is gone from these
    // cells.
    for (int c = 3; c <= 6; ++c)
      EXPECT_EQ(CellAt(s.AfterKey(3).cells, row, c).attr, pc::kWhiteOnBlack);
  }
}

// Single-entry commands draw their bar again; Ctrl+R and Ctrl+D and moves leave bars alone.
TEST(PaletteSelectorScreen, OnlySingleEntryCommandsRedrawTheBar) {
  // The six Downs select entry 6 without changing its value. R therefore writes the 16 that is
  // already there and must still draw the bar, which shows that the redraw does not depend on a
  // changed value.
  struct Case {
    const char* name;
    pc::KeyStroke key;
    bool redraws;
  } const cases[] = {
      {"Right", kRight, true}, {"Left", kLeft, true},      {"R", Key('R'), true},
      {"d", Key('d'), true},   {"Ctrl+R", kCtrlR, false},  {"Ctrl+D", kCtrlD, false},
      {"Down", kDown, false},  {"Insert", kInsert, false},
  };
  // A redrawn bar would look just like the old one, so it is first overwritten with a cell that
  // the selector does not draw there. What is left of it tells whether the key drew the bar.
  const pc::Cell scribble{'x', 0x70};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session s(pc::Display::VgaColour, kOwnPalette);
    s.Press({kDown, kDown, kDown, kDown, kDown, kDown});
    // Runs between the last Down and the key under test. Placed earlier, it would not separate
    // that key's drawing from what the moves did.
    s.Meanwhile([scribble](pc::Machine& m) {
      for (int column = 13; column <= 32; ++column) {
        m.video.cells[static_cast<std::size_t>(pc::CellIndex(11, column))] = scribble;
      }
    });
    s.Press(c.key);
    s.Run();
    const pc::CellMemory& cells = s.Last().cells;
    for (int column = 13; column <= 32; ++column) {
      // 0xDB is the full block and 6 the entry's own number as its attribute. A redraw has to
      // cover all twenty columns, and without one all twenty must keep the overwritten cell.
      const pc::Cell want = c.redraws ? pc::Cell{0xDB, 6} : scribble;
      EXPECT_EQ(CellAt(cells, 11, column), want) << "column " << column;
    }
  }
}

}  // namespace
}  // namespace zz::palette::testing
