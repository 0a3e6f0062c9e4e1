// Whole sessions through the editors and the save prompt on the scripted machine.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "core/config/configuration_format.h"
#include "flow/run.h"
#include "pc/attributes.h"
#include "pc/scripted_machine.h"
#include "support/read_file.h"
#include "support/screen_picture.h"
#include "support/temp_dir.h"

namespace zz::core {
namespace {

using flow::RunProgram;
using testing::kWholeScreen;
using testing::ShowsPicture;
using testing::TempDir;

using pc::key::kEnter;
using pc::key::kEsc;
using pc::scan::kDown;
using pc::scan::kLeft;
using pc::scan::kRight;
using pc::scan::kUp;

struct Snapshot {
  pc::CellMemory cells;
  std::array<std::uint8_t, 16> palette;
  bool blink;
};

class EditorScenario : public ::testing::Test {
 protected:
  EditorScenario() : program(sm.machine, dir.str()) {}

  int run() { return RunProgram(program); }
  // A step that records the screen as it stands when the program next waits for input.
  void snapshot(Snapshot& into) {
    sm.step([&into](pc::Machine& machine) {
      into = {machine.video.cells, machine.video.palette, machine.video.blink};
    });
  }

  TempDir dir;
  pc::ScriptedMachine sm;
  Program program;
  pc::Machine& m = sm.machine;
};

std::string SavedDefaultWithFirstLine(const std::string& line) {
  std::string text = testing::ReadBytes(std::string(ZZ_FIXTURES) + "/saved_default.cfg");
  const auto end = text.find("\r\n");
  return line + text.substr(end);
}

// The save prompt without a mouse, all in grey (7).
constexpr std::string_view kSavePrompt = R"(







                           Save QZ0.CFG (Y/N/Oops)

















)";

// The prompt after a save into a read-only file, the failure centred on row 12.
constexpr std::string_view kSaveFailed = R"(







                           Save QZ0.CFG (Y/N/Oops)



                     QZ0.CFG was not saved: read-only file













)";

bool AllGrey(const pc::CellMemory& cells) {
  return std::all_of(cells.begin(), cells.end(),
                     [](const pc::Cell& c) { return c.attr == pc::kGreyOnBlack; });
}

TEST_F(EditorScenario, TypicalRoadSavesTheEditedColours) {
  sm.key('3').key(kEnter);                          // configuration 3, "Your Color Choices"
  sm.extended(kRight).extended(kDown).key(kEnter);  // element 1 becomes 12 on 9
  sm.extended(kLeft).extended(kUp);                 // element 2 moves to 14 on 7 ...
  sm.key(kEsc).key('Y').key('Q');                   // ... and is saved as the candidate
  EXPECT_EQ(run(), 0);
  std::string expected = SavedDefaultWithFirstLine("BACKGROUND_COLOR         12,9");
  expected.replace(expected.find("WINDOW_COLOR             15,8"), 29,
                   "WINDOW_COLOR             14,7");
  EXPECT_EQ(dir.read("QZ3.CFG"), expected);
  EXPECT_EQ(dir.read("QZ0.CFG").size(), 342u) << "QZ0.CFG stays as it was created";
  for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(m.video.palette[i], kDefaultPalette[i]);
  EXPECT_TRUE(m.video.blink);
}

TEST_F(EditorScenario, OopsBringsTheSelectorBackExactly) {
  // A palette of its own, so the selector's registers differ from the prompt's.
  dir.write("QZ0.CFG", "COLOR_PALETTE 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15\r\n");
  Snapshot before{}, after{}, prompt{};
  sm.key(kEnter).key(kEnter).extended(kRight).extended(kRight).extended(kDown);
  snapshot(before);
  sm.key(kEsc);
  snapshot(prompt);
  sm.key('o');
  snapshot(after);
  sm.extended(kRight);  // the cursor goes on from where it was
  EXPECT_THROW(run(), pc::ScriptedMachine::ScriptEnded);
  for (std::size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(prompt.palette[i], kDefaultPalette[i]) << "the prompt shows the default palette";
    EXPECT_EQ(after.palette[i], i) << "the configuration's own palette is back";
  }
  EXPECT_TRUE(ShowsPicture(prompt.cells, kWholeScreen, kSavePrompt));
  EXPECT_TRUE(AllGrey(prompt.cells));
  EXPECT_TRUE(after.cells == before.cells) << "cells and attributes restored";
  EXPECT_EQ(after.palette, before.palette);
  // Element 2 (15 on 8) went Right twice (wrapping to 0, then 1) and Down; after Oops the
  // last Right moved on from there.
  const SelectorState& sel = program.state.selector;
  EXPECT_EQ(sel.element, 2);
  EXPECT_EQ(sel.f, 2);
  EXPECT_EQ(sel.b, 9);
  EXPECT_EQ(ElementOf(program.state.currentScheme, 2), (ColourElement{2, 9}));
}

TEST_F(EditorScenario, SaveIntoReadOnlyFileTellsWhyAndCanBeRetried) {
  const std::string old = "BACKGROUND_COLOR 5,6\r\n";
  dir.write("QZ0.CFG", old);
  const auto path = (dir / "QZ0.CFG").string();
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  Snapshot failed{};
  sm.key(kEnter).key(kEsc).key('y');
  snapshot(failed);
  sm.step([&path](pc::Machine& machine) {
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    machine.keyboard.push(pc::OrdinaryKey('Y'));
  });
  sm.key('Q');
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(ShowsPicture(failed.cells, kWholeScreen, kSaveFailed));
  EXPECT_TRUE(AllGrey(failed.cells));
  // While the failure line was shown the prompt still stood and the file was untouched;
  // the second Y, after the file became writable, saved it.
  const std::string saved = dir.read("QZ0.CFG");
  EXPECT_NE(saved, old);
  EXPECT_EQ(saved.substr(0, 29), "BACKGROUND_COLOR         5,6\r");
  EXPECT_EQ(saved.size(), 397u);
  EXPECT_EQ(dir.listing(), "QZ0.CFG ");
}

TEST_F(EditorScenario, ReadOnlyFileStaysByteIdenticalWhenTheUserGivesUp) {
  const std::string old = "WINDOW_COLOR 1,2\r\n";
  dir.write("QZ0.CFG", old);
  ASSERT_EQ(chmod((dir / "QZ0.CFG").c_str(), 0444), 0);
  sm.key(kEnter).extended(kRight).key(kEsc).key('Y').key('Y').key('N').key('Q');
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(dir.read("QZ0.CFG"), old);
  EXPECT_EQ(dir.listing(), "QZ0.CFG ");
}

TEST_F(EditorScenario, GalleryEnterEditsTheChosenSchemeInTheDefaultPalette) {
  dir.write("QZ0.CFG", "COLOR_PALETTE 9\r\n");
  sm.key('P').key(' ').key(' ').key(kEnter).key(kEsc).key('Y').key('Q');
  EXPECT_EQ(run(), 0);
  std::string expected;
  const ColourScheme& chosen = BuiltInGallery()[2].scheme;
  for (int e = 1; e <= kElementCount; ++e) expected += ElementLine(e, ElementOf(chosen, e));
  expected += PaletteLine(kDefaultPalette);
  EXPECT_EQ(dir.read("QZ0.CFG"), expected);
}

TEST_F(EditorScenario, GalleryEscapeGivesBackTheLoadedColours) {
  sm.key(kEnter).extended(kRight).key(kEsc).key('N');  // edited, not saved
  sm.key('P').key(' ').key(kEsc);                      // the gallery, left without choosing
  sm.key('Q');
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(program.state.currentScheme, program.state.loadedScheme);
  EXPECT_EQ(program.state.currentScheme, kDefaultScheme);
}

}  // namespace
}  // namespace zz::core
