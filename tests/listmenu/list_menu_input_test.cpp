/*
 * Plays scripted keystrokes, clicks and mouse motion into the list menu and checks what it hands
 * back and leaves on the screen. Each test fills a ListMenuArgs, queues steps on the scripted
 * machine and then calls Run, which plays them through the menu and returns false if the menu
 * still wants input when they run out. So a script has to finish with something that ends the
 * menu, mostly an Esc. Results come back in the same ListMenuArgs: position, tags, tagCount and
 * exitKey. What holds only while the menu is open, such as the mouse limits, is sampled by steps
 * that run between two inputs.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "menu_fixture.h"

namespace zz::listmenu {
namespace {

using pc::ExtendedKey;
using pc::KeyStroke;
using pc::OrdinaryKey;

// Names the keys of a failing case in the trace. A character code of 0 marks an extended key, so
// the scan code is printed instead: Down followed by 'x' gives "scan 80 key 120 ".
std::string Describe(const std::vector<KeyStroke>& keys) {
  std::string s;
  for (const KeyStroke& k : keys) {
    s += k.ch != 0 ? "key " + std::to_string(k.ch) : "scan " + std::to_string(k.scan);
    s += ' ';
  }
  return s;
}

// The text form of an extended key is a zero character followed by the scan code. The zero is
// built with a count because a "\0" literal would convert to an empty string.
std::string ExtendedText(std::uint8_t scan) {
  return std::string(1, '\0') + static_cast<char>(scan);
}

class ListMenuInput : public MenuTest {
 protected:
  // Only queues the keys; the menu reads them during Run. Since a zero character code selects the
  // extended form, an ordinary key of code 0 cannot be scripted this way.
  void Script(const std::vector<KeyStroke>& keys) {
    for (const KeyStroke& k : keys) {
      if (k.ch != 0) {
        sm().key(k.ch);
      } else {
        sm().extended(k.scan);
      }
    }
  }
};

// A position is the item on the top line and the cursor's line in the window, both counted from 1,
// so the selected item is first + cursor - 1. Each case checks the returned pair and also the
// screen, which must agree with it.
TEST_F(ListMenuInput, NavigationKeysMoveFirstAndCursor) {
  struct Case {
    int n, height;
    std::int16_t first, cursor;  // position passed in (first 0: the top)
    std::vector<KeyStroke> keys;
    std::int16_t endFirst, endCursor;
  };
  const std::vector<Case> cases = {
      {3, 3, 0, 0, {ExtendedKey(kUp)}, 1, 1},
      {3,
       3,
       0,
       0,
       {ExtendedKey(kDown), ExtendedKey(kDown), ExtendedKey(kDown), ExtendedKey(kDown)},
       1,
       3},
      {10, 3, 4, 1, {ExtendedKey(kUp)}, 3, 1},
      {10, 3, 4, 2, {ExtendedKey(kUp)}, 4, 1},
      {10, 3, 1, 3, {ExtendedKey(kDown)}, 2, 3},
      {10, 3, 8, 3, {ExtendedKey(kDown)}, 8, 3},
      {10, 3, 0, 0, {ExtendedKey(kPgDn)}, 4, 1},
      {10, 3, 7, 1, {ExtendedKey(kPgDn)}, 8, 1},
      {10, 3, 7, 1, {ExtendedKey(kPgDn), ExtendedKey(kPgDn)}, 8, 3},
      {10, 3, 5, 2, {ExtendedKey(kPgUp)}, 2, 2},
      {10, 3, 2, 3, {ExtendedKey(kPgUp)}, 1, 3},
      {10, 3, 1, 3, {ExtendedKey(kPgUp)}, 1, 1},
      {10, 3, 0, 0, {ExtendedKey(kCtrlEnd)}, 8, 3},
      {3, 5, 0, 0, {ExtendedKey(kCtrlEnd)}, 1, 3},
      {10, 3, 8, 3, {ExtendedKey(kCtrlHome)}, 1, 1},
      {10, 3, 4, 3, {ExtendedKey(kHome)}, 4, 1},
      {10, 3, 4, 1, {ExtendedKey(kEnd)}, 4, 3},
      // Ordinary keys with the codes of H (72), P (80), I (73) are no cursor keys.
      {10,
       3,
       4,
       2,
       {OrdinaryKey('H'), OrdinaryKey('P'), OrdinaryKey('I'), OrdinaryKey('Q'), OrdinaryKey('G')},
       4,
       2},
  };
  for (const Case& c : cases) {
    NewMachine();
    SCOPED_TRACE("n " + std::to_string(c.n) + " height " + std::to_string(c.height) + " from (" +
                 std::to_string(c.first) + "," + std::to_string(c.cursor) + ") " +
                 Describe(c.keys));
    m().video.cells.fill(pc::Cell{});
    ListMenuArgs a = Menu(c.n, c.height);
    a.position = {c.first, c.cursor};
    Script(c.keys);
    sm().key(kEsc);
    ASSERT_TRUE(Run(a));
    EXPECT_EQ(a.position[0], c.endFirst);
    EXPECT_EQ(a.position[1], c.endCursor);
    // Six blanks pad "Item n" to the window's 12 columns, which holds for one-digit items only;
    // the cases end with a top item of 8 at most.
    EXPECT_EQ(a.exitKey, "\x1b");
    // What the screen shows follows: the first line's item and the highlighted line.
    EXPECT_EQ(Text(a.top, a.left, 12), "Item " + std::to_string(c.endFirst) + "      ");
    // A list shorter than the window has only as many lines as items: 3 items at height 5 are
    // checked on 3 lines.
    for (int line = 1; line <= std::min(c.n, c.height); ++line) {
      EXPECT_EQ(At(a.top + line - 1, a.left).attr, line == c.endCursor ? 0x70 : 0x17)
          << "line " << line;
    }
  }
}

// A key that changes nothing draws nothing: a mark on the cursor line survives Up on the
// first item, and the next Down redraws the lines over it.
TEST_F(ListMenuInput, UpOnTheFirstItemDoesNotRedraw) {
  ListMenuArgs a = Menu(3, 3);
  bool markSurvivedUp = false;
  // The mark is written from a step, not before Run, because the opening draw would overwrite it.
  // The Up is pushed in the same step, so the next step sees the screen as Up left it.
  sm().step([](pc::Machine& m) {
    m.video.cells[static_cast<std::size_t>(pc::CellIndex(5, 10))].ch = '#';
    m.keyboard.push(ExtendedKey(kUp));
  });
  sm().step([&](pc::Machine& m) {
    markSurvivedUp = m.video.cells[static_cast<std::size_t>(pc::CellIndex(5, 10))].ch == '#';
    m.keyboard.push(ExtendedKey(kDown));
  });
  sm().key(kEsc);
  ASSERT_TRUE(Run(a));
  EXPECT_TRUE(markSurvivedUp);
  EXPECT_EQ(At(5, 10).ch, 'I');
  EXPECT_EQ(a.position[1], 2);
}

// No Esc is added to these scripts: the case's own last key must end the menu, or Run returns
// false. Keys ahead of it, like the 'x' before '3', must be passed over.
TEST_F(ListMenuInput, ExitKeysEndTheMenuWithTheUpperCasedKeyText) {
  const std::string mainMenuKeys = std::string("1234567890YPQ") + "\r\x1b";
  struct Case {
    std::string exitKeys;
    std::vector<KeyStroke> keys;
    std::string exitKey;
  };
  const std::vector<Case> cases = {
      {mainMenuKeys, {OrdinaryKey('y')}, "Y"},
      {mainMenuKeys, {OrdinaryKey('x'), OrdinaryKey('3')}, "3"},
      {mainMenuKeys, {OrdinaryKey(kEnter)}, "\r"},
      {"\x1b", {OrdinaryKey(kEnter), OrdinaryKey('a'), OrdinaryKey(kEsc)}, "\x1b"},
      // '?' typed matches any exit key and ends with itself.
      {"AB", {OrdinaryKey('?')}, "?"},
      // Ctrl+Left (scan 115, a lower-case s) upper-cases to scan 83, Delete's.
      {ExtendedText(pc::scan::kDelete),
       {ExtendedKey(pc::scan::kCtrlLeft)},
       ExtendedText(pc::scan::kDelete)},
      {"\x1b" + ExtendedText(pc::scan::kDelete),
       {ExtendedKey(pc::scan::kDelete)},
       ExtendedText(pc::scan::kDelete)},
      // Space without tagging is an ordinary key.
      {" ", {OrdinaryKey(' ')}, " "},
  };
  for (const Case& c : cases) {
    NewMachine();
    SCOPED_TRACE("keys " + Describe(c.keys));
    ListMenuArgs a = Menu(3, 3);
    a.exitKeys = c.exitKeys;
    // A preset text shows that the menu really wrote the exit key.
    a.exitKey = "unchanged";
    Script(c.keys);
    ASSERT_TRUE(Run(a));
    EXPECT_EQ(a.exitKey, c.exitKey);
    EXPECT_EQ(sm().stepsLeft(), 0u);
  }
}

// U stands among the exit keys here, yet the menu goes on to the Esc, so untagging comes before
// the exit test. A tag of 5 is cleared like one of -1. Both rounds share one machine, which works
// because the closing Esc uses up the script.
TEST_F(ListMenuInput, ULowerOrUpperUntagsAllAndDoesNotEnd) {
  for (char u : {'u', 'U'}) {
    SCOPED_TRACE(std::string("key ") + u);
    ListMenuArgs a = Menu(3, 3);
    a.exitKeys = "U\x1b";
    a.tags = {-1, 0, 5};
    a.tagCount = 2;
    sm().key(static_cast<std::uint8_t>(u)).key(kEsc);
    ASSERT_TRUE(Run(a));
    EXPECT_EQ(a.exitKey, "\x1b");
    EXPECT_EQ(a.tags, (std::vector<std::int16_t>{0, 0, 0}));
    EXPECT_EQ(a.tagCount, 0);
  }
}

TEST_F(ListMenuInput, ClicksStandForTheirButtonTexts) {
  enum Click { kLeft, kRight, kBoth, kLeftThenRightInTheTick, kKeyAndLeft };
  const std::string enter(1, static_cast<char>(kEnter));
  // The fields stand for the left button, the right button and both together, separated by
  // kFieldEnd.
  const std::string mainMenu = enter + kFieldEnd + enter + kFieldEnd + enter;
  const std::string abc = std::string("A") + kFieldEnd + "B" + kFieldEnd + "C";
  const std::string noRight = std::string("A") + kFieldEnd + kFieldEnd + "C";
  const std::string nul(1, '\0');
  struct Case {
    std::string buttonKeys, exitKeys;
    Click click;
    std::string exitKey;  // after the click, an Esc follows
  };
  // In the last case the text stops after the first field, so a right click finds no field at all
  // and counts as an empty one.
  const std::vector<Case> cases = {
      {mainMenu, enter + "\x1b", kLeft, enter},
      {mainMenu, enter + "\x1b", kRight, enter},
      {mainMenu, enter + "\x1b", kBoth, enter},
      {abc, "ABC\x1b", kLeft, "A"},
      {abc, "ABC\x1b", kRight, "B"},
      {abc, "ABC\x1b", kBoth, "C"},
      {abc, "ABC\x1b", kLeftThenRightInTheTick, "C"},
      // The click wins; the key of the same poll is dropped.
      {abc, "ABCY\x1b", kKeyAndLeft, "A"},
      // An empty field is the key of code 0: ignored unless it is an exit key.
      {noRight, "\x1b", kRight, "\x1b"},
      {noRight, "\x1b" + nul, kRight, nul},
      {"A", "\x1b" + nul, kRight, nul},
  };
  for (const Case& c : cases) {
    NewMachine();
    SCOPED_TRACE("case " + std::to_string(&c - cases.data()));
    ListMenuArgs a = Menu(3, 3);
    a.mousePresent = -1;
    a.buttonKeys = c.buttonKeys;
    a.exitKeys = c.exitKeys;
    switch (c.click) {
      case kLeft:
        sm().click(0);
        break;
      case kRight:
        sm().click(1);
        break;
      case kBoth:
        sm().clickBoth();
        break;
      case kLeftThenRightInTheTick:
        // The right button follows within the tick of the left click, and the two count as both
        // buttons: the result is "C", not "A".
        sm().click(0).step(
            [](pc::Machine& m) {
              m.mouse.press(1);
              m.mouse.release(1);
            },
            true);
        break;
      case kKeyAndLeft:
        sm().step([](pc::Machine& m) {
          m.keyboard.push(OrdinaryKey('Y'));
          m.mouse.press(0);
          m.mouse.release(0);
        });
        break;
    }
    // Ends the cases whose click is ignored; where the click itself ends the menu, this Esc stays
    // unread.
    sm().key(kEsc);
    ASSERT_TRUE(Run(a));
    EXPECT_EQ(a.exitKey, c.exitKey);
  }
}

// A button text of two characters is the extended key of the last one: here Down.
TEST_F(ListMenuInput, TwoCharacterButtonTextIsAnExtendedKey) {
  ListMenuArgs a = Menu(3, 3);
  a.mousePresent = 1;
  a.buttonKeys = std::string("x") + static_cast<char>(kDown);
  sm().click(0).click(0).key(kEsc);
  ASSERT_TRUE(Run(a));
  EXPECT_EQ(a.position[1], 3);
}

TEST_F(ListMenuInput, RollerTurnsARowOfMotionIntoUpOrDownAndPutsTheMouseBack) {
  ListMenuArgs a = Menu(5, 3);
  std::vector<int> rowsSeen;
  auto look = [&](pc::Machine& m) { rowsSeen.push_back(m.mouse.row()); };
  // Each look is a step of its own after a movement, so it sees the pointer once the menu has
  // dealt with that movement. Row 5 every time means the pointer was put back on the first line,
  // leaving room for the next turn either way.
  sm().mouseMove(1, 0).step(look).mouseMove(1, 0).step(look).mouseMove(-1, 0).step(look);
  sm().mouseMove(0, 3).step(look).mouseMove(0, -3).step(look).key(kEsc);
  a.mousePresent = -1;
  ASSERT_TRUE(Run(a));
  EXPECT_EQ(a.position[1], 2);  // down, down, up; sideways nothing
  EXPECT_EQ(rowsSeen, (std::vector<int>{5, 5, 5, 5, 5}));
  EXPECT_EQ(m().mouse.column(), 10);
}

TEST_F(ListMenuInput, WithoutTheRollerMotionIsNoKey) {
  ListMenuArgs a = Menu(5, 3);
  a.mousePresent = 1;
  sm().mouseMove(1, 0).key(kEsc);
  ASSERT_TRUE(Run(a));
  EXPECT_EQ(a.position[1], 1);
}

TEST_F(ListMenuInput, OpeningDropsPendingKeysAndClicks) {
  ListMenuArgs a = Menu(3, 3);
  a.mousePresent = -1;
  a.buttonKeys = "A";
  a.exitKeys = "AY\x1b";
  // The key and the click go straight into the machine before Run, not into the script, so they
  // are already waiting when the menu opens. Either would end it, with "Y" or "A"; the Esc in
  // exitKey proves both were dropped.
  m().keyboard.push(OrdinaryKey('Y'));
  m().mouse.press(0);
  m().mouse.release(0);
  sm().key(kEsc);
  ASSERT_TRUE(Run(a));
  EXPECT_EQ(a.exitKey, "\x1b");
}

TEST_F(ListMenuInput, MouseIsConfinedAroundTheFirstLineAndReleasedAtTheEnd) {
  ListMenuArgs a = Menu(3, 3);
  a.mousePresent = -1;
  int minY = -1, maxY = -1, minX = -1, maxX = -1, row = -1, column = -1;
  // The limits have to be read while the menu is open, since they are back to the full screen when
  // Run returns.
  sm().step([&](pc::Machine& m) {
    minY = m.mouse.minY();
    maxY = m.mouse.maxY();
    minX = m.mouse.minX();
    maxX = m.mouse.maxX();
    row = m.mouse.row();
    column = m.mouse.column();
    m.keyboard.push(OrdinaryKey(kEsc));
  });
  ASSERT_TRUE(Run(a));
  // Mouse limits count 8 units to a cell from zero, so row r is (r - 1) * 8. One row is left free
  // above and below the first line, enough to notice a movement up or down, while the single
  // column holds the pointer still sideways.
  EXPECT_EQ(minY, 3 * 8);  // row 4
  EXPECT_EQ(maxY, 5 * 8);  // row 6
  EXPECT_EQ(minX, 9 * 8);  // column 10
  EXPECT_EQ(maxX, 9 * 8);
  EXPECT_EQ(row, 5);
  EXPECT_EQ(column, 10);
  EXPECT_EQ(m().mouse.minY(), 0);
  EXPECT_EQ(m().mouse.maxY(), 24 * 8);
  EXPECT_EQ(m().mouse.minX(), 0);
  EXPECT_EQ(m().mouse.maxX(), 79 * 8);
}

TEST_F(ListMenuInput, TaggingUpToTheLimit) {
  ListMenuArgs a = Menu(5, 5);
  a.maxTags = 2;
  // Tag 1, tag 2, item 3 refused at the limit, back up and untag 2.
  Script({OrdinaryKey(' '), ExtendedKey(kDown), OrdinaryKey(' '), ExtendedKey(kDown),
          OrdinaryKey(' ')});
  bool counterAtLimit = false;
  // Reads the counter from the bottom frame, row 10 (top 5 plus 5 lines), right after the refused
  // third Space. Checked after Run, it would already show the later untagging.
  sm().step([&](pc::Machine& m) {
    std::string s;
    for (int c = 11; c <= 20; ++c)
      s += static_cast<char>(m.video.cells[static_cast<std::size_t>(pc::CellIndex(10, c))].ch);
    counterAtLimit = s == "[Tags:  2]";
    m.keyboard.push(ExtendedKey(kUp));
  });
  Script({OrdinaryKey(' '), OrdinaryKey(kEsc)});
  ASSERT_TRUE(Run(a));
  EXPECT_TRUE(counterAtLimit);
  EXPECT_EQ(a.tags, (std::vector<std::int16_t>{-1, 0, 0, 0, 0}));
  EXPECT_EQ(a.tagCount, 1);
  EXPECT_EQ(Text(10, 11, 10), "[Tags:  1]");
  EXPECT_EQ(At(5, 10).attr, 0x1E);  // tagged
  // Item 2 shows the plain cursor colour 0x70 and not the tagged cursor's 0x7E, so its tag is gone
  // from the screen as well as from the list.
  EXPECT_EQ(At(6, 10).attr, 0x70);  // the cursor, untagged again
}

TEST_F(ListMenuInput, AnyNumberOfTagsWithoutACounter) {
  ListMenuArgs a = Menu(4, 4);
  a.maxTags = kAnyNumberOfTags;
  Script({OrdinaryKey(' '), ExtendedKey(kDown), OrdinaryKey(' '), ExtendedKey(kDown),
          OrdinaryKey(' '), ExtendedKey(kDown), OrdinaryKey(' '), OrdinaryKey(' '),
          OrdinaryKey(kEsc)});
  ASSERT_TRUE(Run(a));
  EXPECT_EQ(a.tags, (std::vector<std::int16_t>{-1, -1, -1, 0}));
  EXPECT_EQ(a.tagCount, 3);
  EXPECT_EQ(Text(9, 10, 12), std::string(12, static_cast<char>(196)));
  EXPECT_EQ(At(7, 10).attr, 0x1E);
  EXPECT_EQ(At(8, 10).attr, 0x70);
}

// With a non-zero mode the tag that reaches the limit ends the menu with the Space.
TEST_F(ListMenuInput, ReachingTheTagLimitEndsAMenuOfNonZeroMode) {
  ListMenuArgs a = Menu(5, 5);
  a.maxTags = 2;
  a.mode = kUntilTagLimit;
  a.exitKeys = "\x1b";
  // There is no Esc at the end: the second tag alone must end the menu. Space is not among the
  // exit keys, yet it comes back as the exit key, with the cursor still on the item just tagged.
  Script({OrdinaryKey(' '), ExtendedKey(kDown), OrdinaryKey(' ')});
  ASSERT_TRUE(Run(a));
  EXPECT_EQ(a.exitKey, " ");
  EXPECT_EQ(a.tagCount, 2);
  EXPECT_EQ(a.position[0], 1);
  EXPECT_EQ(a.position[1], 2);
}

}  // namespace
}  // namespace zz::listmenu
