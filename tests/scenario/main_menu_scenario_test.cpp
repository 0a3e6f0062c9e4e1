// Whole sessions on the scripted machine, from start-up through the main menu.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <string_view>

#include "core/centred_text.h"
#include "core/startup.h"
#include "flow/run.h"
#include "pc/attributes.h"
#include "pc/scripted_machine.h"
#include "support/screen_picture.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"

namespace zz::core {
namespace {

using flow::RunProgram;
using flow::RunScreen;
using testing::kWholeScreen;
using testing::RunHasAttr;
using testing::ShowsColours;
using testing::ShowsPicture;
using testing::TempDir;
using testing::TextAt;

using pc::key::kEnter;
using pc::key::kEsc;
using pc::scan::kDown;

// Each test gets a directory, a scripted machine and a program joined to both. Tests queue their
// steps on the machine first, then run the program and read the screen and state it leaves behind.
class MainMenuScenario : public ::testing::Test {
 protected:
  explicit MainMenuScenario(pc::MouseSetup mouse = pc::kNoMouse)
      : sm(pc::Display::VgaColour, mouse), program(sm.machine, dir.str()) {}

  // Runs the program until it quits (true) or the script runs out (false).
  bool run() {
    // Running out of script is an ordinary result here: it stops the program while it waits for
    // input, so the screen can be read as the user would see it. More steps may be queued
    // afterwards for another run on the same objects.
    try {
      EXPECT_EQ(RunProgram(program), 0);
      return true;
    } catch (const pc::ScriptedMachine::ScriptEnded&) {
      return false;
    }
  }
  // Start-up, then one showing of the main menu: the screen that follows it.
  Screen menuOnce() {
    // Start-up must come before the first screen. Tests that show the menu again call RunScreen
    // themselves, so that start-up is not repeated.
    StartUp(program);
    return RunScreen(program, Screen::kMainMenu);
  }

  // The order of these members matters: the program is constructed from the directory's path and
  // the machine, and members are constructed in the order they are declared.
  TempDir dir;
  pc::ScriptedMachine sm;
  Program program;
  pc::Machine& m = sm.machine;
};

class MainMenuWithMouse : public MainMenuScenario {
 protected:
  MainMenuWithMouse() : MainMenuScenario(pc::kTwoButtonMouse) {}
};

// The main menu after start-up in an empty directory: the texts centred, the window with
// its title, the highlight on item 1 and no load problem to report on row 17.
constexpr std::string_view kMainMenu = R"(

                         QZ 2.0 Configuration Program

                         Configuration File: QZ0.CFG

                             ┌[Select Option]────┐
                             │Your Color Choices │
                             │Predefined Colors  │
                             │Quit ZURAZORE <Esc>│
                             └───────────────────┘


                    Type configuration number (1..0), then
                       select color configuration option











)";

// . grey on black, W the title in white, H the highlight (black on white).
constexpr std::string_view kMainMenuColours = R"(
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
...............................WWWWWWWWWWWWW....................................
..............................HHHHHHHHHHHHHHHHHHH...............................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
)";

TEST_F(MainMenuScenario, ScreenAsPlaced) {
  // With no steps queued the program draws the menu and stops at its first poll, so run() is false
  // and the menu is still on the screen.
  EXPECT_FALSE(run());
  EXPECT_TRUE(ShowsPicture(m, kWholeScreen, kMainMenu));
  EXPECT_TRUE(
      ShowsColours(m, kWholeScreen, kMainMenuColours,
                   {{'.', pc::kGreyOnBlack}, {'W', pc::kWhiteOnBlack}, {'H', pc::kBlackOnWhite}}));
}

TEST_F(MainMenuScenario, DigitCreatesThatConfigurationAndNamesIt) {
  // The highlight is moved to item 2 before the digit, so finding it on item 1 at the end proves
  // that the switch put it back.
  sm.extended(kDown).key('5');
  EXPECT_FALSE(run());
  EXPECT_TRUE(dir.exists("QZ5.CFG"));
  EXPECT_EQ(dir.read("QZ5.CFG").size(), 342u);
  EXPECT_EQ(TextAt(m, 4, 26, 27), "Configuration File: QZ5.CFG");
  EXPECT_EQ(core::GalleryEntryAt(program.state, 0).name, "Your QZ5.CFG");
  EXPECT_TRUE(RunHasAttr(m, 7, 31, 19, pc::kBlackOnWhite))
      << "the highlight starts on item 1 again";
}

TEST_F(MainMenuScenario, DigitMergesTheNewFileOverTheColoursHeld) {
  dir.write("QZ3.CFG", "WINDOW_COLOR 1,2\r\nCOLOR_PALETTE 9\r\n");
  dir.write("QZ4.CFG", "BACKGROUND_COLOR 3,4\r\n");
  // QZ3.CFG sets element 2 to 1, 2 and a palette. QZ4.CFG then sets only element 1, to 3, 4, so
  // element 2 keeps its colours, but the palette falls back to the default because it is not
  // carried over. The merged scheme also becomes the loaded one.
  sm.keys("34");
  EXPECT_FALSE(run());
  const State& s = program.state;
  EXPECT_EQ(ElementOf(s.currentScheme, 1), (ColourElement{3, 4}));
  EXPECT_EQ(ElementOf(s.currentScheme, 2), (ColourElement{1, 2})) << "kept from QZ3.CFG";
  EXPECT_EQ(s.currentPalette, kDefaultPalette) << "every load starts from the default palette";
  EXPECT_EQ(s.loadedScheme, s.currentScheme);
}

// Nine sessions, three keys from each of three items, each with its own directory, machine and
// program so that nothing carries over from the one before.
TEST_F(MainMenuScenario, QuitKeysFromEveryItem) {
  for (int item = 1; item <= 3; ++item) {
    for (std::uint8_t key : {std::uint8_t{'Q'}, std::uint8_t{'q'}, kEsc}) {
      SCOPED_TRACE(::testing::Message() << "item " << item << " key " << int{key});
      TempDir d;
      pc::ScriptedMachine machine;
      Program p(machine.machine, d.str());
      // Item 1 needs no Down and item 3 needs two.
      for (int i = 1; i < item; ++i) machine.extended(kDown);
      machine.key(key);
      EXPECT_EQ(RunProgram(p), 0);
      // Quitting must leave a blank grey screen, blinking on and the default palette. The
      // assertion ends the test at the first wrong cell instead of reporting every one.
      for (const pc::Cell& cell : machine.machine.video.cells) {
        ASSERT_EQ(cell, (pc::Cell{' ', pc::kGreyOnBlack}));
      }
      EXPECT_TRUE(machine.machine.video.blink);
      for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(machine.machine.video.palette[i], kDefaultPalette[i]);
      }
    }
  }
}

TEST_F(MainMenuScenario, EnterActsOnTheHighlightedItem) {
  struct Case {
    int downs;
    Screen next;
  };
  // The menu has three items, so the case of three Downs shows that the highlight stops on Quit
  // and does not wrap round to item 1.
  for (Case c : {Case{0, Screen::kColourSelector}, Case{1, Screen::kGallery},
                 Case{2, Screen::kQuit}, Case{3, Screen::kQuit}}) {
    TempDir d;
    pc::ScriptedMachine machine;
    Program p(machine.machine, d.str());
    for (int i = 0; i < c.downs; ++i) machine.extended(kDown);
    machine.key(kEnter);
    StartUp(p);
    // RunScreen shows this one screen and returns the next without running it, so the script needs
    // no keys for the screen chosen.
    EXPECT_EQ(RunScreen(p, Screen::kMainMenu), c.next) << c.downs << " downs";
  }
}

TEST_F(MainMenuScenario, LettersAndWildcardChooseTheirScreens) {
  struct Case {
    std::uint8_t key;
    Screen next;
  };
  for (Case c : {Case{'Y', Screen::kColourSelector}, Case{'y', Screen::kColourSelector},
                 Case{'P', Screen::kGallery}, Case{'p', Screen::kGallery},
                 Case{'?', Screen::kColourSelector}}) {
    TempDir d;
    pc::ScriptedMachine machine;
    Program p(machine.machine, d.str());
    // Two Downs put the highlight on Quit first. A key that merely acted on the highlighted item
    // would therefore give kQuit, which none of the cases expects.
    machine.extended(kDown).extended(kDown).key(c.key);
    StartUp(p);
    EXPECT_EQ(RunScreen(p, Screen::kMainMenu), c.next) << "key " << c.key;
  }
}

TEST_F(MainMenuWithMouse, ClickActsAsEnter) {
  sm.click(0);
  EXPECT_EQ(menuOnce(), Screen::kColourSelector);
  // The other button chooses as well, this time from item 2.
  sm.extended(kDown).click(1);
  EXPECT_EQ(RunScreen(program, Screen::kMainMenu), Screen::kGallery);
  // The mouse moves two rows in one step, yet the highlight goes only from item 1 to item 2.
  // Following both rows would reach Quit.
  sm.mouseMove(2, 0).clickBoth();
  EXPECT_EQ(RunScreen(program, Screen::kMainMenu), Screen::kGallery)
      << "the roller moved the highlight one line per step";
}

TEST_F(MainMenuScenario, OneButtonMouseIsNoMouse) {
  TempDir d;
  pc::ScriptedMachine machine(pc::Display::VgaColour, pc::MouseSetup{true, 1});
  Program p(machine.machine, d.str());
  // If a click counted, it would act as Enter on item 1 and open the colour selector, and the Q
  // meant for the menu would not end the session there. A plain return of 0 shows that the mouse
  // was passed over.
  machine.click(0).click(1).mouseMove(1, 0).key('Q');
  EXPECT_EQ(RunProgram(p), 0);
  EXPECT_EQ(p.state.mousePresent, 0);
}

// Row 17 as a user reads it: the text centred on it, blanks around, all in attribute 7.
std::string CentredRow(const std::string& text) {
  std::string row(80, ' ');
  // CentredColumn counts from 1 and the string from 0, hence the 1 taken off. As many blanks are
  // replaced as the text has characters, so the row stays 80 long as long as the text fits in it.
  row.replace(static_cast<std::size_t>(CentredColumn(text.size()) - 1), text.size(), text);
  return row;
}

TEST_F(MainMenuScenario, LoadProblemIsNamedOnTheMenuByItsCause) {
  struct Case {
    const char* what;
    // Puts the obstacle into the directory before the digit key makes the program load that file.
    std::function<void(const TempDir&)> arrange;
    char number;
    const char* line;
  };
  const Case cases[] = {
      {"a directory by the file's name",
       [](const TempDir& d) { ASSERT_EQ(mkdir((d / "QZ2.CFG").c_str(), 0755), 0); }, '2',
       "QZ2.CFG could not be created: a directory is in the way"},
      {"a line of 120 characters",
       [](const TempDir& d) { d.write("QZ3.CFG", std::string(120, 'X') + "\r\n"); }, '3',
       "QZ3.CFG could not be read: a line is too long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange(dir);
    sm.key(static_cast<std::uint8_t>(c.number));
    // The script ends just after the digit, so the menu is left on the screen with the problem
    // named.
    EXPECT_FALSE(run());
    EXPECT_EQ(TextAt(m, 17, 1, 80), CentredRow(c.line));
    EXPECT_TRUE(RunHasAttr(m, 17, 1, 80, pc::kGreyOnBlack));
    // A good load must clear the line, which also gives the next case an empty row to start from.
    sm.key('0');
    EXPECT_FALSE(run());
    EXPECT_EQ(TextAt(m, 17, 1, 80), std::string(80, ' ')) << "QZ0.CFG loads again";
  }
}

TEST_F(MainMenuScenario, LoadProblemGoesOnceTheFileIsSaved) {
  // The default file itself is unreadable, so the problem is there from start-up without a digit
  // being pressed.
  dir.write("QZ0.CFG", std::string(120, 'X') + "\r\n");
  std::string afterNo, afterYes;
  // Queues a step that copies row 17 when the program next polls, by which time the menu is back.
  // The string is held by reference and filled only during the run, so it must outlive the run.
  auto row17 = [this](std::string& into) {
    sm.step([&into](pc::Machine& machine) { into = TextAt(machine, 17, 1, 80); });
  };
  sm.key(kEnter).key(kEsc).key('N');  // the selector, its save prompt, no save
  row17(afterNo);
  sm.key(kEnter).key(kEsc).key('Y');  // and again, saved this time
  row17(afterYes);
  EXPECT_FALSE(run());
  // Leaving without saving changes nothing in the file, so the message stays; only the save
  // removes its cause.
  EXPECT_EQ(afterNo, CentredRow("QZ0.CFG could not be read: a line is too long"))
      << "the file still has the problem";
  EXPECT_EQ(afterYes, std::string(80, ' ')) << "the saved file has not";
  EXPECT_EQ(TextAt(m, 17, 1, 80), std::string(80, ' '));
  EXPECT_EQ(dir.read("QZ0.CFG").size(), 398u);
}

// Each switch of configuration number is one more round of the screen loop; the stack
// stays where it was however long the session.
TEST_F(MainMenuScenario, LongSessionRunsInConstantStackDepth) {
  constexpr int kSwitches = 100000;
  std::uintptr_t first = 0;
  std::uintptr_t last = 0;
  for (int i = 0; i < kSwitches; ++i) {
    // The step runs long after this loop has ended, so i is captured by value, while first and
    // last are shared by all the steps.
    sm.step([&, i](pc::Machine& machine) {
      int marker = 0;
      // The address of a local variable tells how deep the stack is at this poll. The first step
      // sets the mark and each later one overwrites last, so the two ends of the session are
      // compared.
      const auto here = reinterpret_cast<std::uintptr_t>(&marker);
      (i == 0 ? first : last) = here;
      machine.keyboard.push(pc::OrdinaryKey(static_cast<std::uint8_t>('0' + i % 10)));
    });
  }
  sm.key('Q');
  EXPECT_TRUE(run());
  // Takes the distance in whichever direction the stack moved, since a plain unsigned subtraction
  // could wrap round.
  const auto depth = first > last ? first - last : last - first;
  // Even a single byte kept per switch would add up to 99999 bytes over the session, far beyond
  // this bound.
  EXPECT_LT(depth, 1024u) << "stack moved by " << depth << " bytes";
  // The last step has i = 99999, which presses 9, so the name shows that the switches were carried
  // out to the end.
  EXPECT_EQ(program.state.configFileName, "QZ9.CFG");
}

}  // namespace
}  // namespace zz::core
