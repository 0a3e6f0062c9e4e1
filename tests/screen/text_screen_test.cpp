/*
 * Tests drawing, saving and restoring on the text screen by comparing the machine's cell memory
 * with a snapshot. The fixture fills the screen with a pattern and copies it to before; a test
 * then draws, checks the cells it expects to change, and can hand their positions to
 * ExpectUnchangedExcept, which checks the rest. Rows and columns start at 1 and region corners are
 * inclusive. The last test covers building attributes from colours and splitting them, without a
 * machine.
 */
#include "screen/text_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "pc/attributes.h"
#include "pc/scripted_machine.h"

namespace zz::screen {
namespace {

// GoogleTest builds a new fixture for each test, so drawing never carries over between tests.
// Within a loop over cases it does, unless the test resets the cells.
class TextScreenTest : public ::testing::Test {
 protected:
  TextScreenTest() {
    // A recognisable starting screen: every cell its own character and attribute.
    for (int i = 0; i < pc::kCellCount; ++i) {
      // The two cycle lengths share no factor, so a pair of character and attribute repeats only
      // after 26 * 251 = 6526 cells, more than the 2000 on the screen. A cell copied to the wrong
      // place therefore shows up.
      cells()[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>('a' + i % 26),
                                              static_cast<std::uint8_t>(i % 251)};
    }
    before = cells();
  }

  pc::CellMemory& cells() { return sm.machine.video.cells; }
  pc::Cell& at(int row, int column) {
    return cells()[static_cast<std::size_t>(pc::CellIndex(row, column))];
  }
  const pc::Cell& was(int row, int column) const {
    return before[static_cast<std::size_t>(pc::CellIndex(row, column))];
  }
  // Every cell except the listed ones is as it was before.
  void ExpectUnchangedExcept(const std::vector<std::pair<int, int>>& changed) {
    std::array<bool, pc::kCellCount> skip{};
    for (auto [r, c] : changed) skip[static_cast<std::size_t>(pc::CellIndex(r, c))] = true;
    for (int i = 0; i < pc::kCellCount; ++i) {
      const auto k = static_cast<std::size_t>(i);
      if (!skip[k]) {
        EXPECT_EQ(cells()[k], before[k])
            << "cell row " << i / 80 + 1 << " column " << i % 80 + 1 << " changed";
      }
    }
  }

  pc::ScriptedMachine sm;
  pc::Machine& m = sm.machine;
  pc::CellMemory before{};
};

// Cells are written in memory order, so text beyond column 80 goes on at column 1 of the next row.
TEST_F(TextScreenTest, PrintAtRunsOnToTheNextRow) {
  PrintAt(m, "HELLO", 3, 78, 0x1E);
  const std::pair<int, int> spots[] = {{3, 78}, {3, 79}, {3, 80}, {4, 1}, {4, 2}};
  for (int k = 0; k < 5; ++k) {
    const auto [r, c] = spots[k];
    EXPECT_EQ(at(r, c).ch, "HELLO"[k]) << r << "," << c;
    EXPECT_EQ(at(r, c).attr, 0x1E) << r << "," << c;
  }
  ExpectUnchangedExcept({std::begin(spots), std::end(spots)});
}

TEST_F(TextScreenTest, PrintAtDropsWhatFallsAfterTheLastCell) {
  const auto palette = m.video.palette;
  PrintAt(m, "XYZW", 25, 79, 0x70);
  EXPECT_EQ(at(25, 79), (pc::Cell{'X', 0x70}));
  EXPECT_EQ(at(25, 80), (pc::Cell{'Y', 0x70}));
  ExpectUnchangedExcept({{25, 79}, {25, 80}});
  EXPECT_EQ(m.video.palette, palette);
}

TEST_F(TextScreenTest, PrintAtOfEmptyTextChangesNothing) {
  PrintAt(m, "", 10, 10, 0x4F);
  ExpectUnchangedExcept({});
}

TEST_F(TextScreenTest, PrintAtWritesAnyByteIncludingNul) {
  using namespace std::string_view_literals;
  // The sv literal carries its length; as a plain string this text would be empty.
  PrintAt(m, "\0\xDB"sv, 1, 1, 7);
  EXPECT_EQ(at(1, 1).ch, 0);
  EXPECT_EQ(at(1, 2).ch, 0xDB);
}

// Only the low byte of an attribute counts; 255 keeps the cell's attribute, except in
// PaintRegion, which writes it as an ordinary attribute.
TEST_F(TextScreenTest, AttributeArgumentsByOperation) {
  struct Case {
    const char* operation;
    std::function<void(pc::Machine&, std::int16_t)> draw;
    std::int16_t attribute;
    bool keeps;
    std::uint8_t written;
  };
  // The lambdas give the operations one signature, and each touches cell 5,5, which the loop first
  // resets to attribute 42h. For example, 271 is 10Fh and writes 15, while 511 has low byte FFh
  // and keeps 42h.
  auto print = [](pc::Machine& mm, std::int16_t a) { PrintAt(mm, "Q", 5, 5, a); };
  auto clear = [](pc::Machine& mm, std::int16_t a) { ClearRegion(mm, 5, 5, 5, 5, a); };
  auto paint = [](pc::Machine& mm, std::int16_t a) { PaintRegion(mm, 5, 5, 5, 5, a); };
  auto box = [](pc::Machine& mm, std::int16_t a) { DrawBox(mm, 5, 5, 7, 7, 1, a); };
  const Case cases[] = {
      {"PrintAt", print, 255, true, 0},       {"PrintAt", print, -1, true, 0},
      {"PrintAt", print, 271, false, 15},     {"PrintAt", print, 0x9E, false, 0x9E},
      {"ClearRegion", clear, 255, true, 0},   {"ClearRegion", clear, 511, true, 0},
      {"ClearRegion", clear, 256, false, 0},  {"DrawBox", box, 255, true, 0},
      {"DrawBox", box, 271, false, 15},       {"PaintRegion", paint, 255, false, 255},
      {"PaintRegion", paint, -1, false, 255}, {"PaintRegion", paint, 0x11F, false, 0x1F},
  };
  for (const Case& c : cases) {
    at(5, 5) = {'z', 0x42};
    c.draw(m, c.attribute);
    EXPECT_EQ(at(5, 5).attr, c.keeps ? 0x42 : c.written)
        << c.operation << " attribute " << c.attribute;
  }
}

TEST_F(TextScreenTest, ClearRegionBlanksAndPaintRegionKeepsCharacters) {
  ClearRegion(m, 2, 79, 3, 80, 0x70);
  PaintRegion(m, 10, 1, 11, 2, 0x1F);
  std::vector<std::pair<int, int>> changed;
  for (int r : {2, 3}) {
    for (int c : {79, 80}) {
      EXPECT_EQ(at(r, c), (pc::Cell{' ', 0x70})) << r << "," << c;
      changed.emplace_back(r, c);
    }
  }
  for (int r : {10, 11}) {
    for (int c : {1, 2}) {
      EXPECT_EQ(at(r, c), (pc::Cell{was(r, c).ch, 0x1F})) << r << "," << c;
      changed.emplace_back(r, c);
    }
  }
  ExpectUnchangedExcept(changed);
}

TEST_F(TextScreenTest, DrawBoxDrawsTheBorderOfEachType) {
  struct Case {
    std::int16_t type;
    std::array<std::uint8_t, 6> chars;  // horizontal, vertical, four corners TL TR BL BR
  };
  // Types 1 to 4 select line styles. The other types here are themselves the border character, cut
  // to the low byte: 475 - 256 and -37 + 256 are both 219.
  const Case cases[] = {
      {1, {196, 179, 218, 191, 192, 217}},   {2, {205, 186, 201, 187, 200, 188}},
      {3, {205, 179, 213, 184, 212, 190}},   {4, {196, 186, 214, 183, 211, 189}},
      {219, {219, 219, 219, 219, 219, 219}}, {32, {32, 32, 32, 32, 32, 32}},
      {475, {219, 219, 219, 219, 219, 219}}, {-37, {219, 219, 219, 219, 219, 219}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "box type " << c.type);
    // Without this reset the previous box could hide a cell that this one failed to draw.
    cells() = before;
    DrawBox(m, 2, 3, 5, 7, c.type, 0x1B);
    const auto [h, v, tl, tr, bl, br] = c.chars;
    std::vector<std::pair<int, int>> border;
    // Records each checked position, so the list for ExpectUnchangedExcept is exactly the border
    // and the inside of the box must stay untouched.
    auto expect = [&](int r, int col, std::uint8_t ch) {
      EXPECT_EQ(at(r, col), (pc::Cell{ch, 0x1B})) << r << "," << col;
      border.emplace_back(r, col);
    };
    expect(2, 3, tl);
    expect(2, 7, tr);
    expect(5, 3, bl);
    expect(5, 7, br);
    for (int col = 4; col <= 6; ++col) {
      expect(2, col, h);
      expect(5, col, h);
    }
    for (int r = 3; r <= 4; ++r) {
      expect(r, 3, v);
      expect(r, 7, v);
    }
    ExpectUnchangedExcept(border);
  }
}

TEST_F(TextScreenTest, SmallestBoxLeavesItsMiddleAlone) {
  DrawBox(m, 1, 1, 3, 3, 1, 15);
  EXPECT_EQ(at(1, 1).ch, 218);
  EXPECT_EQ(at(1, 2).ch, 196);
  EXPECT_EQ(at(1, 3).ch, 191);
  EXPECT_EQ(at(2, 1).ch, 179);
  EXPECT_EQ(at(2, 3).ch, 179);
  EXPECT_EQ(at(3, 1).ch, 192);
  EXPECT_EQ(at(3, 2).ch, 196);
  EXPECT_EQ(at(3, 3).ch, 217);
  EXPECT_EQ(at(2, 2), was(2, 2));
}

// Both boxes share rows 4 and 21, so the wider second one runs its horizontal lines over the
// corners of the first. Its sides lie in other columns, so the first box's sides remain in rows 5
// to 20.
TEST_F(TextScreenTest, LaterBoxOverwritesEarlierCornersWithoutJunctions) {
  DrawBox(m, 4, 10, 21, 35, 1, 0x1F);
  DrawBox(m, 4, 3, 21, 41, 1, 0x1F);
  for (int col : {10, 35}) {
    EXPECT_EQ(at(4, col).ch, 196) << "top row column " << col;
    EXPECT_EQ(at(21, col).ch, 196) << "bottom row column " << col;
    for (int r = 5; r <= 20; ++r) EXPECT_EQ(at(r, col).ch, 179) << r << "," << col;
  }
  EXPECT_EQ(at(4, 3).ch, 218);
  EXPECT_EQ(at(21, 41).ch, 217);
}

TEST_F(TextScreenTest, SaveRegionLaysWordsOutRowByRow) {
  at(7, 79) = {'A', 0x12};
  at(7, 80) = {'B', 0x34};
  at(8, 79) = {'C', 0x56};
  at(8, 80) = {'D', 0xF7};
  // Each word has the attribute in the high byte and the character in the low: 'A' is 41h, so with
  // 12h it becomes 1241h. The fifth word is a guard that saving four cells must not reach.
  std::array<RegionWord, 5> buffer{0, 0, 0, 0, 0xBEEF};
  SaveRegion(m, 7, 79, 8, 80, buffer);
  EXPECT_EQ(buffer, (std::array<RegionWord, 5>{0x1241, 0x3442, 0x5643, 0xF744, 0xBEEF}));
}

TEST_F(TextScreenTest, RestoreBringsBackExactlyWhatWasSaved) {
  std::array<RegionWord, kScreenWords> whole{};
  std::array<RegionWord, std::size_t{4} * 6> part{};
  SaveRegion(m, 1, 1, pc::kRows, pc::kColumns, whole);
  SaveRegion(m, 10, 20, 13, 25, part);
  ClearRegion(m, 1, 1, pc::kRows, pc::kColumns, pc::kGreyOnBlack);
  // The box surrounds the small region by one cell, so its corner at 9,19 must survive the partial
  // restore and vanish only with the full one.
  DrawBox(m, 9, 19, 14, 26, 2, 0x4E);
  RestoreRegion(m, 10, 20, 13, 25, part);
  for (int r = 10; r <= 13; ++r) {
    for (int c = 20; c <= 25; ++c) EXPECT_EQ(at(r, c), was(r, c)) << r << "," << c;
  }
  EXPECT_EQ(at(9, 19).ch, 201);
  RestoreRegion(m, 1, 1, pc::kRows, pc::kColumns, whole);
  EXPECT_EQ(cells(), before);
}

// A monitorType of 0 means not detected yet; painting one cell is enough to trigger detection and
// fill in the segment.
TEST_F(TextScreenTest, ScreenOperationsIdentifyTheDisplayFirst) {
  ASSERT_EQ(m.identity.monitorType, 0);
  PaintRegion(m, 1, 1, 1, 1, 7);
  EXPECT_EQ(m.identity.monitorType, 7);
  EXPECT_EQ(m.identity.memorySegment, 0xB800);
}

// An attribute is foreground + 16 * background cut to a byte: 14 + 16 * 9 = 158, while 15 + 16 *
// 16 = 271 gives 15. A nonzero limit reduces the background to three bits on splitting, so 9
// becomes 1.
TEST(Attributes, MakeAndSplit) {
  EXPECT_EQ(MakeAttribute(15, 1), 31);
  EXPECT_EQ(MakeAttribute(14, 9), 158);
  EXPECT_EQ(MakeAttribute(15, 16), 15);
  EXPECT_EQ(MakeAttribute(0, 15), pc::kBlackOnWhite);
  struct Case {
    std::int16_t attribute, limit, fg, bg;
  };
  const Case cases[] = {{158, 0, 14, 9},  {158, 1, 14, 1}, {158, -1, 14, 1},
                        {255, 0, 15, 15}, {0x70, 0, 0, 7}, {0x0F, 1, 15, 0}};
  for (const Case& c : cases) {
    // No split can give -9, so an output left unset is noticed.
    std::int16_t fg = -9, bg = -9;
    SplitAttribute(c.attribute, fg, bg, c.limit);
    EXPECT_EQ(fg, c.fg) << "attribute " << c.attribute << " limit " << c.limit;
    EXPECT_EQ(bg, c.bg) << "attribute " << c.attribute << " limit " << c.limit;
  }
}

}  // namespace
}  // namespace zz::screen
