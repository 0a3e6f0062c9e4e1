#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "menu_fixture.h"
#include "pc/attributes.h"
#include "support/screen_picture.h"

namespace zz::listmenu {
namespace {

using testing::ShowsColours;
using testing::ShowsPicture;

std::string Bytes(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s += static_cast<char>(c);
  return s;
}

class ListMenuDraw : public MenuTest {};

TEST_F(ListMenuDraw, MainMenuCall) {
  ListMenuArgs a;
  a.mousePresent = -1;
  a.items = {"Your Color Choices", "Predefined Colors", "Quit ZURAZORE <Esc>"};
  a.tags.assign(3, 0);
  a.top = 7;
  a.left = 31;
  a.width = 19;
  a.height = 3;
  a.boxStyle = 1;
  a.windowAttr = pc::kGreyOnBlack;
  a.itemAttr = pc::kGreyOnBlack;
  a.cursorAttr = pc::kBlackOnWhite;
  a.titleFg = 15;
  a.title = "Select Option";
  a.exitKeys = std::string("1234567890YPQ") + "\r\x1b";
  a.buttonKeys = std::string("\r") + kFieldEnd + "\r" + kFieldEnd + "\r";
  sm().key(kEsc);
  ASSERT_TRUE(Run(a));
  EXPECT_EQ(a.exitKey, "\x1b");
  EXPECT_EQ(a.position[0], 1);
  EXPECT_EQ(a.position[1], 1);
  EXPECT_EQ(a.title, "");

  // The frame round rows 7 to 9, columns 31 to 49, the title right after its top-left
  // corner; no shadow on column 51 or row 11.
  EXPECT_TRUE(ShowsPicture(m(), {.row = 6, .column = 30, .width = 22, .height = 6}, R"(
┌[Select Option]────┐
│Your Color Choices │
│Predefined Colors  │
│Quit ZURAZORE <Esc>│
└───────────────────┘

)"));
  EXPECT_TRUE(
      ShowsColours(m(), {.row = 6, .column = 30}, R"(
..WWWWWWWWWWWWW.......
.HHHHHHHHHHHHHHHHHHH..
......................
......................
......................
......................
)",
                   {{'.', pc::kGreyOnBlack}, {'W', pc::kWhiteOnBlack}, {'H', pc::kBlackOnWhite}}));
}

TEST_F(ListMenuDraw, ModeOneDrawsAndReturnsWithoutReading) {
  ListMenuArgs a = Menu(3, 3);
  a.mousePresent = -1;
  a.mode = 1;
  a.exitKey = "before";
  a.position = {2, 2};
  a.title = "T";
  sm().key(kEsc);
  ASSERT_TRUE(Run(a));
  EXPECT_EQ(sm().stepsLeft(), 1u);
  EXPECT_EQ(a.exitKey, "before");
  EXPECT_EQ(a.position[0], 2);
  EXPECT_EQ(a.position[1], 2);
  EXPECT_EQ(a.title, "");
  EXPECT_EQ(Text(5, 10, 12), "Item 2      ");
  EXPECT_EQ(At(6, 10).attr, 0x70);
  EXPECT_EQ(m().mouse.maxY(), 5 * 8);  // still confined
}

TEST_F(ListMenuDraw, TagLimitReachedReturnsBeforeDrawing) {
  ListMenuArgs a = Menu(3, 3);
  a.mousePresent = -1;
  a.mode = 2;
  a.maxTags = 2;
  a.tagCount = 2;
  a.title = "T";
  a.exitKey = "before";
  m().keyboard.push(pc::OrdinaryKey('x'));
  const pc::CellMemory before = m().video.cells;
  ASSERT_TRUE(Run(a));
  EXPECT_TRUE(m().video.cells == before);
  EXPECT_EQ(a.title, "T");
  EXPECT_EQ(a.exitKey, "before");
  EXPECT_EQ(a.position[0], 0);
  // The opening's set-up has happened all the same.
  EXPECT_TRUE(m().keyboard.empty());
  EXPECT_EQ(m().mouse.maxY(), 5 * 8);
}

TEST_F(ListMenuDraw, CountersOnTheBottomFrame) {
  struct Case {
    int n;
    std::int16_t first, cursor;
    std::int16_t maxTags, tagCount, showCounter;
    int column;  // where the counter starts
    std::string text;
    std::int16_t attr;
  };
  // The window: top 5, left 10, width 12 (right 21), 3 lines (bottom 7), attribute 0x17;
  // title foreground 14.
  const std::vector<Case> cases = {
      {20, 10, 3, 0, 0, 1, 15, "[0012]", 0x1E},
      {20, 1, 1, 0, 0, 1, 15, "[0001]", 0x1E},
      {12345, 12343, 3, 0, 0, 1, 15, "[2345]", 0x1E},
      // The position counter takes the place of the tag counter.
      {20, 10, 3, 5, 2, 1, 15, "[0012]", 0x1E},
      {20, 1, 1, 5, 2, 0, 11, "[Tags:  2]", 0x17},
      {20, 1, 1, 5000, 1234, 0, 11, "[Tags:234]", 0x17},
  };
  for (const Case& c : cases) {
    NewMachine();
    SCOPED_TRACE("case " + std::to_string(&c - cases.data()));
    m().video.cells.fill(pc::Cell{});
    ListMenuArgs a = Menu(c.n, 3);
    a.mode = 1;
    a.titleFg = 14;
    a.position = {c.first, c.cursor};
    a.maxTags = c.maxTags;
    a.tagCount = c.tagCount;
    a.showCounter = c.showCounter;
    ASSERT_TRUE(Run(a));
    const int length = static_cast<int>(c.text.size());
    EXPECT_EQ(Text(8, c.column, length), c.text);
    EXPECT_EQ(c.column + length - 1, 20);  // ends in column right - 1
    for (int i = 0; i < length; ++i) EXPECT_EQ(At(8, c.column + i).attr, c.attr);
    EXPECT_EQ(At(8, c.column - 1).ch, 196);
    EXPECT_EQ(At(8, 21).ch, 196);
  }
}

TEST_F(ListMenuDraw, NoTagCounterForOneTagOrNone) {
  for (std::int16_t maxTags : std::initializer_list<std::int16_t>{0, 1, -1}) {
    SCOPED_TRACE("maxTags " + std::to_string(maxTags));
    ListMenuArgs a = Menu(5, 3);
    a.mode = 1;
    a.maxTags = maxTags;
    ASSERT_TRUE(Run(a));
    EXPECT_EQ(Text(8, 9, 14),
              Bytes({192}) + std::string(12, static_cast<char>(196)) + Bytes({217}));
  }
}

// 10 items on 8 lines: a track of 6 cells in the frame's right column 22, rows 6 to 11,
// between the arrows on rows 5 and 12.
TEST_F(ListMenuDraw, GaugeFillsInProportionToTheSelectedItem) {
  struct Case {
    std::int16_t first, cursor;  // selected = first + cursor - 1
    int filled;
  };
  const std::vector<Case> cases = {{1, 1, 0}, {1, 5, 3}, {3, 8, 6}, {1, 2, 1}};
  for (const Case& c : cases) {
    NewMachine();
    SCOPED_TRACE("item " + std::to_string(c.first + c.cursor - 1));
    ListMenuArgs a = Menu(10, 8);
    a.mode = 1;
    a.showScrollBar = 1;
    a.windowAttr = 0x71;  // fg 1, bg 7: the arrows take the larger as foreground
    a.position = {c.first, c.cursor};
    ASSERT_TRUE(Run(a));
    EXPECT_EQ(At(5, 22), (pc::Cell{24, 0x17}));
    EXPECT_EQ(At(12, 22), (pc::Cell{25, 0x17}));
    for (int row = 6; row <= 11; ++row) {
      const std::uint8_t expected = row - 5 <= c.filled ? 177 : 179;
      EXPECT_EQ(At(row, 22), (pc::Cell{expected, 0x71})) << "row " << row;
    }
  }
}

TEST_F(ListMenuDraw, GaugeMovesWithTheCursorAndTrackFollowsTheBoxStyle) {
  ListMenuArgs a = Menu(10, 8);
  a.showScrollBar = 1;
  a.boxStyle = 2;
  for (int i = 0; i < 9; ++i) sm().extended(kScanDown);
  sm().key(kEsc);
  ASSERT_TRUE(Run(a));
  EXPECT_EQ(a.position[0], 3);
  for (int row = 6; row <= 11; ++row) EXPECT_EQ(At(row, 22).ch, 177) << "row " << row;
  sm().extended(kScanCtrlHome).key(kEsc);
  a.position = {3, 8};
  ASSERT_TRUE(Run(a));
  for (int row = 6; row <= 11; ++row) EXPECT_EQ(At(row, 22).ch, 186) << "row " << row;
}

TEST_F(ListMenuDraw, ItemLinesArePaddedOrCutToTheWidth) {
  ListMenuArgs a = Menu(2, 3);
  a.items = {"A much longer item text", "B"};
  a.mode = 1;
  m().video.cells.fill(pc::Cell{'x', 0});
  ASSERT_TRUE(Run(a));
  // Two items: the window is two lines high.
  EXPECT_TRUE(ShowsPicture(m(), {.row = 3, .column = 8}, R"(
xxxxxxxxxxxxxxxx
x┌────────────┐x
x│A much longe│x
x│B           │x
x└────────────┘x
xxxxxxxxxxxxxxxx
)"));
}

// The fill cell printed at opening, below the up arrow, stays where no gauge cell covers
// it: on the down arrow with two lines, on the frame's corner with one.
TEST_F(ListMenuDraw, ShortGaugeKeepsTheOpeningFillCell) {
  for (int lines : {1, 2}) {
    NewMachine();
    SCOPED_TRACE(std::to_string(lines) + " lines");
    ListMenuArgs a = Menu(lines, 5);
    a.mode = 1;
    a.showScrollBar = 1;
    a.windowAttr = 0x71;
    ASSERT_TRUE(Run(a));
    EXPECT_EQ(At(5, 22), (pc::Cell{static_cast<std::uint8_t>(lines == 1 ? 25 : 24), 0x17}));
    EXPECT_EQ(At(6, 22), (pc::Cell{177, 0x71}));
    EXPECT_EQ(At(7, 22).ch, lines == 1 ? ' ' : 217);
  }
}

TEST_F(ListMenuDraw, WindowColoursComeFromTheSplitWindowAttribute) {
  struct Case {
    std::int16_t limitBg;
    std::uint8_t frameAttr, counterAttr;
  };
  for (const Case& c : {Case{0, 0x9E, 0x9F}, Case{1, 0x1E, 0x1F}}) {
    NewMachine();
    SCOPED_TRACE("limitBg " + std::to_string(c.limitBg));
    ListMenuArgs a = Menu(3, 3);
    a.mode = 1;
    a.windowAttr = 0x9E;
    a.limitBg = c.limitBg;
    a.titleFg = 15;
    a.showCounter = 1;
    ASSERT_TRUE(Run(a));
    EXPECT_EQ(At(4, 9).attr, c.frameAttr);
    EXPECT_EQ(At(6, 22).attr, c.frameAttr);
    EXPECT_EQ(At(8, 15).attr, c.counterAttr);
    EXPECT_EQ(At(5, 10).attr, 0x70);  // the cursor line keeps its own attribute
  }
}

TEST_F(ListMenuDraw, WindowOptionsArePassedOnAndComeBackReset) {
  ListMenuArgs a = Menu(3, 3);
  a.mode = 1;
  a.shadow = -1;
  a.explode = -1;
  a.boxStyle = 9;
  ASSERT_TRUE(Run(a));
  EXPECT_EQ(a.shadow, 0);
  EXPECT_EQ(a.explode, 0);
  EXPECT_EQ(a.boxStyle, 0);
  EXPECT_EQ(At(5, 7).attr,
            pc::kBlackOnBlack);  // the shadow on the left, three columns off the interior
  EXPECT_EQ(At(4, 9).ch, ' ');
}

// An empty list has nothing to measure the gauge against; the menu still runs.
TEST_F(ListMenuDraw, EmptyListRunsWithGaugeAndCounterOn) {
  ListMenuArgs a = Menu(0, 3);
  a.showScrollBar = 1;
  a.showCounter = 1;
  sm().extended(kScanDown).extended(kScanCtrlEnd).key(kEsc);
  ASSERT_TRUE(Run(a));
  EXPECT_EQ(a.position[0], 1);
  EXPECT_EQ(a.position[1], 0);
}

}  // namespace
}  // namespace zz::listmenu
