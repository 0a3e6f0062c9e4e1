#pragma once
// What must hold of the whole program whenever it takes the next event, and at the end
// of a run, whatever the input: the machine in a state it can have, the program's tables
// and the screen that is shown in agreement, a stack that does not grow with the screens
// visited, and a working directory changed only by the program's own loads and saves.
#include <cstdint>
#include <string>

#include "core/program.h"
#include "file_watch.h"
#include "pc/scripted_machine.h"
#include "program_input.h"

namespace zz::fuzz {

enum class ScreenShown { kMainMenu, kColourSelector, kSavePrompt, kGallery, kPalette, kOther };

// Which of the program's screens the cells show.
ScreenShown ScreenOf(const pc::CellMemory& cells);

class ProgramWatch {
 public:
  // `stackBase`: a frame address below which the program runs; `scratch`: an empty
  // directory for the file checks' own use.
  ProgramWatch(core::Program& p, const Start& start, const void* stackBase, std::string scratch);

  // Before start-up: the files as they are.
  void begin();
  // The next event is about to be given, at a poll for input or during a tick wait.
  void atEvent(bool atPoll);
  // The run is over: the program quit, or the script ended.
  void atEnd(bool quit);

 private:
  void checkStack(ScreenShown screen);

  core::Program& p_;
  std::int16_t expectedMonitorType_;
  std::int16_t expectedMousePresent_;
  std::uintptr_t stackBase_;
  FileWatch files_;
  std::uintptr_t mainMenuDepth_ = 0;  // 0 until first polled
  std::uintptr_t savePromptDepth_ = 0;
};

}  // namespace zz::fuzz
