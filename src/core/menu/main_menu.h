#pragma once
// The home screen: names the configuration file in use, switches to another one when a
// digit is typed, and leads to the colour selector, the gallery or the quit.
#include "core/program.h"

namespace zz::core {

// One showing of the menu and what follows from its key: kMainMenu again after a digit
// (that configuration loaded or created), kColourSelector, kGallery or kQuit.
Screen RunMainMenu(Program& p);
// The line that tells the user the last load's problem ("" when there was none).
std::string LoadProblemText(const LoadProblem& problem);

}  // namespace zz::core
