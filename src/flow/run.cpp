/*
 * A loop dispatches on the screen value that the previous screen returned, so each screen function
 * has returned before the next starts, and state that must outlast a screen travels in the shared
 * Program.
 */
#include "flow/run.h"

#include "core/menu/main_menu.h"
#include "core/save/save_prompt.h"
#include "core/startup.h"
#include "gallery/colour_gallery.h"
#include "selector/colour_selector.h"

namespace zz::flow {

using core::Program;
using core::Screen;

Screen RunScreen(Program& p, Screen screen) {
  switch (screen) {
    case Screen::kMainMenu:
      return core::RunMainMenu(p);
    case Screen::kColourSelector:
      return selector::RunColourSelector(p);
    case Screen::kColourSelectorResume:
      return selector::ResumeColourSelector(p);
    case Screen::kSavePrompt:
      return core::RunSavePrompt(p);
    case Screen::kGallery:
      return gallery::RunColourGallery(p);
    case Screen::kQuit:
      break;
  }
  // Reached for kQuit and for a value outside the enumeration, so either one ends the loop in
  // RunProgram.
  return Screen::kQuit;
}

int RunProgram(Program& p) {
  core::StartUp(p);
  Screen screen = Screen::kMainMenu;
  while (screen != Screen::kQuit) screen = RunScreen(p, screen);
  return 0;
}

}  // namespace zz::flow
