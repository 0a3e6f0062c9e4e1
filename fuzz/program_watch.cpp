/*
 * Checks the running program from outside each time an event is about to be given, and once more
 * at the end of the run. The screen is recognised from the text in the video cells, and that
 * answer selects which further checks apply: the colour cursor, the file name on the menu, the
 * palette, the stack depth. A check that does not hold aborts the process, so later checks may
 * rely on earlier ones. The depths first seen at the main menu and the save prompt are kept for
 * the whole run, and begin() comes before the events.
 */
#include "program_watch.h"

#include <algorithm>
#include <string_view>

#include "core/config/configuration_format.h"
#include "core/startup.h"
#include "machine_checks.h"
#include "program_failure.h"

namespace zz::fuzz {

namespace {

// Rows and columns count from 1, and only characters are compared, not colours. Text that would
// run past the right edge counts as not shown: 39 characters from column 22 need 60 columns.
bool ShowsAt(const pc::CellMemory& cells, int row, int column, std::string_view text) {
  if (column - 1 + static_cast<int>(text.size()) > pc::kColumns) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int at = pc::CellIndex(row, column + static_cast<int>(i));
    if (cells[static_cast<std::size_t>(at)].ch != static_cast<std::uint8_t>(text[i])) {
      return false;
    }
  }
  return true;
}

std::uint8_t CharAt(const pc::CellMemory& cells, int row, int column) {
  return cells[static_cast<std::size_t>(pc::CellIndex(row, column))].ch;
}

bool ValidColours(const core::ColourScheme& scheme) {
  return std::all_of(scheme.begin(), scheme.end(), [](const core::ColourElement& e) {
    return e.fg >= 0 && e.fg <= 15 && e.bg >= 0 && e.bg <= 15;
  });
}

void CheckTables(const core::State& s) {
  Require(ValidColours(s.currentScheme), "a colour outside 0 to 15 is being edited");
  Require(ValidColours(s.loadedScheme), "a colour outside 0 to 15 was loaded");
  for (std::size_t g = 0; g < core::kGallerySize; ++g) {
    Require(ValidColours(core::GalleryEntryAt(s, g).scheme),
            "a gallery entry holds a colour outside 0 to 15");
  }
  // Tested before the name below, so the name is derived from a digit only.
  Require(s.configNumber >= '0' && s.configNumber <= '9', "the configuration number is no digit");
  Require(s.configFileName == core::ConfigFileNameFor(s.configNumber),
          "the configuration file name does not follow its number");
}

// The colour selector's cursor: the element edited holds the cursor's colours, and the
// two triangles beside that patch cell are the only ones on the patch.
void CheckSelector(const core::Program& p) {
  const core::SelectorState& sel = p.state.selector;
  // Elements are numbered from 1. This range is settled first because the number is used below to
  // look the element up in the scheme.
  Require(sel.element >= 1 && sel.element <= core::kElementCount, "no element is being edited");
  Require(sel.f >= 0 && sel.f <= 15 && sel.b >= 0 && sel.b <= 15,
          "the colour cursor is off the patch");
  Require(core::ElementOf(p.state.currentScheme, sel.element) == core::ColourElement{sel.f, sel.b},
          "the element being edited does not hold the cursor's colours");
  const pc::CellMemory& cells = p.machine.video.cells;
  int right = 0, left = 0;
  // The area covers the 16 backgrounds, one to a row, and 49 columns: the last foreground, 15, has
  // its left mark at 3 * 15 + 4 = 49. Counting over all of it finds a mark left behind by an
  // earlier cursor position, which looking at the expected cells alone would miss.
  for (int row = 3; row <= 18; ++row) {
    for (int column = 1; column <= 49; ++column) {
      right += CharAt(cells, row, column) == 16 ? 1 : 0;
      left += CharAt(cells, row, column) == 17 ? 1 : 0;
    }
  }
  Require(right == 1 && left == 1, "the patch shows other than one colour cursor");
  // Foreground 7 on background 1 has its marks in row 4, columns 22 and 25. The right-hand column
  // is also where foreground 8 would have its own left-hand mark, so the character matters as well
  // as the place.
  Require(CharAt(cells, sel.b + 3, 3 * sel.f + 1) == 16 &&
              CharAt(cells, sel.b + 3, 3 * sel.f + 4) == 17,
          "the colour cursor is drawn away from the cursor's colours");
}

}  // namespace

// The first match wins, so the order of the tests decides where the cells hold the texts of more
// than one screen.
ScreenShown ScreenOf(const pc::CellMemory& cells) {
  // The palette selector's title covers the title row of the screen it was opened from.
  if (ShowsAt(cells, 1, 22, "ZURAZORE EGA/VGA Color Palette Selector"))
    return ScreenShown::kPalette;
  if (ShowsAt(cells, 8, 28, "Save QZ")) return ScreenShown::kSavePrompt;
  if (ShowsAt(cells, 1, 32, "QZ Color Gallery")) return ScreenShown::kGallery;
  // The title alone is not enough: the label in row 20 must be there too.
  if (ShowsAt(cells, 1, 36, " Color Selector") && ShowsAt(cells, 20, 2, "Foreground: ")) {
    return ScreenShown::kColourSelector;
  }
  if (ShowsAt(cells, 2, 26, "QZ 2.0 Configuration Program ")) return ScreenShown::kMainMenu;
  return ScreenShown::kOther;
}

// The expected display and mouse come from the start that was scripted, not from the program's
// state, so a wrong detection shows as a difference. A mouse is expected only if a driver is
// installed and its button count is one that MousePresentFor accepts.
ProgramWatch::ProgramWatch(core::Program& p, const Start& start, const void* stackBase,
                           std::string scratch)
    : p_(p),
      expectedMonitorType_(static_cast<std::int16_t>(start.display)),
      expectedMousePresent_(core::MousePresentFlag(start.mouse.installed &&
                                                   core::MousePresentFor(start.mouse.buttons))),
      stackBase_(reinterpret_cast<std::uintptr_t>(stackBase)),
      files_(std::move(scratch)) {}

void ProgramWatch::begin() {
  files_.begin();
}

// Runs before the event is applied, so it sees what the program made of the events before it.
void ProgramWatch::atEvent(bool atPoll) {
  const core::State& s = p_.state;
  const ScreenShown screen = ScreenOf(p_.machine.video.cells);
  Require(screen != ScreenShown::kOther, "the program waits for input on none of its screens");
  Require(s.monitorType == expectedMonitorType_, "the display was taken for another one");
  Require(s.mousePresent == expectedMousePresent_, "the mouse was taken for what it is not");
  CheckTables(s);
  CheckMachineWhileRunning(p_, screen);
  if (screen == ScreenShown::kColourSelector) CheckSelector(p_);
  if (screen == ScreenShown::kMainMenu) {
    Require(ShowsAt(p_.machine.video.cells, 4, 26, "Configuration File: " + s.configFileName),
            "the main menu names another configuration file than the one in use");
  }
  if (atPoll) checkStack(screen);
  files_.check(s, screen == ScreenShown::kMainMenu);
}

void ProgramWatch::atEnd(bool quit) {
  // A quit leaves the screen blank, which ScreenOf would report as kOther, so this case returns
  // before the screen is looked at.
  if (quit) {
    CheckMachineAfterQuit(p_);
    files_.checkEnd(p_.state, false);
    return;
  }
  // The script ran out while the program was still running, so its screen and tables must agree as
  // at an event. The stack is not measured here, since the exception that ended the script has
  // already unwound the program's frames.
  const ScreenShown screen = ScreenOf(p_.machine.video.cells);
  Require(screen != ScreenShown::kOther, "the program waits for input on none of its screens");
  CheckTables(p_.state);
  CheckMachineWhileRunning(p_, screen);
  files_.checkEnd(p_.state, screen == ScreenShown::kMainMenu);
}

// The main menu and the save prompt each poll from one place, reached from the screen
// loop by one way of calls, so each polls at one stack depth for the whole run. Every
// round of screens passes through one of them (Oops goes from the save prompt back to the
// colour selector), so a flow in which the screens called one another would poll deeper
// there with every round.
void ProgramWatch::checkStack(ScreenShown screen) {
  std::uintptr_t* first = screen == ScreenShown::kMainMenu     ? &mainMenuDepth_
                          : screen == ScreenShown::kSavePrompt ? &savePromptDepth_
                                                               : nullptr;
  if (first == nullptr) return;
  const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  // The stack grows downwards, so the base has the higher address: base 7000h and frame 6E00h give
  // a depth of 200h, 512 bytes. The frames of the watch itself are included, which does no harm as
  // only depths measured here are compared.
  const std::uintptr_t depth = stackBase_ - here;
  // The first poll of a screen sets its depth and so passes the test below. Any later difference
  // fails, a shallower stack included.
  if (*first == 0) *first = depth;
  if (depth != *first) {
    Fail(std::string("the stack grows with the screens visited: the ") +
         (screen == ScreenShown::kMainMenu ? "main menu" : "save prompt") + " polled " +
         std::to_string(*first) + " bytes deep, now " + std::to_string(depth));
  }
}

}  // namespace zz::fuzz
