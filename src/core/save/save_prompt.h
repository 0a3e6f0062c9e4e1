#pragma once
// The way out of the colour selector: save the colours to the configuration file, leave
// without saving, or go back ("Oops").
#include "core/program.h"

namespace zz::core {

// kMainMenu after a save that succeeded or after N / Esc; kColourSelectorResume after O.
// A save that fails keeps the prompt and says why; Y tries again.
Screen RunSavePrompt(Program& p);
// The line that tells the user why the file was not saved, within 80 columns: the cause in
// plain words, from the system's own error `cause` (an errno value, 0 when none) where it
// is known, else from the code.
std::string SaveFailureText(std::string_view fileName, std::int16_t code, int cause);

}  // namespace zz::core
