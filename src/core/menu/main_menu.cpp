/*
 * Shows the menu once and turns the key that ended it into the next screen. RunMainMenu clears the
 * screen, draws the texts and runs the list menu, which leaves its answer in the same argument
 * structure that carried the settings in. A digit loads another configuration and asks for the
 * menu again, so the next showing draws the new file name and whatever problem that load left in
 * the state.
 */
#include "core/menu/main_menu.h"

#include "core/centred_text.h"
#include "core/configuration_in_use.h"
#include "core/palette_and_screen.h"
#include "dosfile/error_codes.h"
#include "listmenu/list_menu.h"
#include "pc/attributes.h"
#include "pc/keys.h"
#include "screen/devices.h"
#include "screen/strings/text_functions.h"
#include "screen/text_screen.h"

namespace zz::core {

namespace {

// Below the two instruction lines on rows 13 and 14, so a load problem covers none of the other
// texts.
constexpr std::int16_t kProblemRow = 17;

// These two stand above kButtonKeys and kExitKeys because strings in one source file are
// initialised from top to bottom, and those two are built from them.
const std::string kEnterText = pc::OrdinaryKeyText(pc::key::kEnter);
const std::string kEscText = pc::OrdinaryKeyText(pc::key::kEsc);
// Every click, of either button or both, stands for Enter.
const std::string kButtonKeys = kEnterText + '\xff' + kEnterText + '\xff' + kEnterText;
// RunMainMenu has to know what each of these keys means; a key added here without a test there
// would lead to the colour selector.
const std::string kExitKeys = "1234567890YPQ" + kEnterText + kEscText;

void PrintCentred(Program& p, std::string_view text, std::int16_t row) {
  screen::PrintAt(p.machine, text, row, CentredColumn(text.size()), pc::kGreyOnBlack);
}

void DrawTexts(Program& p) {
  PrintCentred(p, "QZ 2.0 Configuration Program ", 2);
  PrintCentred(p, "Configuration File: " + p.state.configFileName, 4);
  PrintCentred(p, "Type configuration number (1..0), then", 13);
  PrintCentred(p, "select color configuration option", 14);
  // An empty text means the last load went well. The row then stays blank, since the screen was
  // cleared just before.
  const std::string problem = LoadProblemText(p.state.lastLoad);
  if (!problem.empty()) PrintCentred(p, problem, kProblemRow);
}

// Three items under the texts, in grey with a cursor line and a title colour of their own;
// everything else as the list menu has it by default.
listmenu::ListMenuArgs MenuArguments(const State& s) {
  listmenu::ListMenuArgs a;
  a.mousePresent = s.mousePresent;
  a.items.assign(kMainMenuItems.begin(), kMainMenuItems.end());
  a.top = 7;
  a.left = 31;
  // The longest item, "Quit ZURAZORE <Esc>", has exactly 19 characters, and the height gives one
  // row to each of the three items.
  a.width = 19;
  a.height = 3;
  a.windowAttr = pc::kGreyOnBlack;
  a.itemAttr = pc::kGreyOnBlack;
  a.cursorAttr = pc::kBlackOnWhite;
  a.titleFg = 15;
  a.title = "Select Option";
  a.exitKeys = kExitKeys;
  a.buttonKeys = kButtonKeys;
  return a;
}

// The number and the name are stored before the load, because LoadConfiguration is handed nothing
// but the program.
void SwitchConfiguration(Program& p, char number) {
  State& s = p.state;
  s.configNumber = number;
  s.configFileName = ConfigFileNameFor(number);  // and so gallery entry 1's name
  LoadConfiguration(p);
}

Screen Quit(Program& p) {
  screen::ClearRegion(p.machine, 1, 1, pc::kRows, pc::kColumns, pc::kGreyOnBlack);
  // StartUp turned blinking off for the run; this turns it on again before the user gets the
  // screen back.
  screen::SetBlink(p.machine, 1);
  // The ordinary text mode again; the palette registers hold the default palette.
  p.machine.video.resetTextMode();
  return Screen::kQuit;
}

}  // namespace

std::string LoadProblemText(const LoadProblem& problem) {
  if (problem.code == 0) return {};
  std::string text = problem.fileName;
  text += problem.stage == LoadProblem::Stage::kCreate ? " could not be created: "
                                                       : " could not be read: ";
  text += dosfile::DescribeFileProblem(problem.code, problem.cause);
  // A long file name and its cause could run past the right edge, so the end of the text is cut to
  // fit one row.
  if (text.size() > pc::kColumns) text.resize(pc::kColumns);
  return text;
}

Screen RunMainMenu(Program& p) {
  State& s = p.state;
  screen::ClearRegion(p.machine, 1, 1, pc::kRows, pc::kColumns, pc::kGreyOnBlack);
  // Another screen may have left its own colours in the registers, as the save prompt's Oops does
  // with the current palette.
  ApplyDefaultPalette(p);
  DrawTexts(p);

  listmenu::ListMenuArgs menu = MenuArguments(s);
  listmenu::ListMenu(p.mouse, menu);

  const std::string& k = menu.exitKey;
  // Items count from 1 here: 1 is the colour choices, 2 the predefined colours, 3 the quit.
  const std::int16_t item = menu.position[1];
  const bool enter = k == kEnterText;
  // Only a text of exactly one character counts as a digit. Typing 7 makes '7' the configuration
  // number and loads its file; 0 goes back to the one StartUp loads.
  if (k.size() == 1 && k[0] >= '0' && k[0] <= '9') {
    SwitchConfiguration(p, k[0]);
    return Screen::kMainMenu;
  }
  // A letter acts wherever the cursor is, while Enter goes by the item. With the cursor on item 3,
  // P fails this test and matches the next, so the gallery opens.
  if ((item == 1 && enter) || k == "Y") return Screen::kColourSelector;
  if ((item == 2 && enter) || k == "P") return Screen::kGallery;
  if ((item == 3 && enter) || k == "Q" || k == kEscText) return Quit(p);
  return Screen::kColourSelector;
}

}  // namespace zz::core
