#pragma once
// The way out of the colour selector: save the colours to the configuration file, leave
// without saving, or go back ("Oops").
#include "core/program.h"

namespace zz::core {

// kMainMenu after a save that succeeded or after N / Esc; kColourSelectorResume after O.
// A save that fails keeps the prompt and says why; Y tries again.
Screen RunSavePrompt(Program& p);
// The line that tells the user why the file was not saved, within 80 columns.
std::string SaveFailureText(std::string_view fileName, std::int16_t code);

}  // namespace zz::core
