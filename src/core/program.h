#pragma once
// The running program: the machine it drives, the file services and mouse services it
// works through, and its tables. Every screen receives it.
#include <string>

#include "core/state.h"
#include "dosfile/file_services.h"
#include "mouse/mouse_services.h"
#include "pc/machine.h"

namespace zz::core {

struct Program {
  explicit Program(pc::Machine& m, std::string directory = ".")
      : machine(m), files(std::move(directory)), mouse(m) {}

  pc::Machine& machine;
  dosfile::FileServices files;
  mouse::MouseServices mouse;
  State state;
};

// The screens, each of which names the one that follows it.
enum class Screen {
  kMainMenu,
  kColourSelector,        // entered afresh: first element
  kColourSelectorResume,  // back from the save prompt's Oops: the redraw step
  kSavePrompt,
  kGallery,
  kQuit,
};

}  // namespace zz::core
