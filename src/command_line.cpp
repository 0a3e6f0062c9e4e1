/*
 * Turns the argument list into one command for the caller to carry out, and supplies the usage and
 * help texts. Options are matched exactly and only when they stand alone.
 */
#include "command_line.h"

namespace zz {

Command ParseCommandLine(std::span<const char* const> arguments) {
  // Element 0 is the program's name, so a size of 1 means no arguments; an empty span counts as
  // the same.
  if (arguments.size() <= 1) return Command::kRun;
  if (arguments.size() == 2) {
    const std::string_view a = arguments[1];
    if (a == "--help" || a == "-h") return Command::kHelp;
    if (a == "--version") return Command::kVersion;
  }
  // Reached by an unknown option and by two or more arguments, so "--help --version" is refused
  // although each is valid alone.
  return Command::kUsageError;
}

std::string UsageText() {
  return "usage: zurazore [-h | --help | --version]\n";
}

std::string HelpText() {
  return UsageText() +
         "\n"
         "Sets the screen colours and the palette of QZ, kept in the configuration files\n"
         "QZ0.CFG to QZ9.CFG of the current directory. It needs a terminal of at least\n"
         "80 x 25 and works with the keyboard alone or with a mouse (roller and wheel).\n"
         "Ctrl+C quits at once without saving; Ctrl+Z suspends it.\n"
         "\n"
         "Colours: 24-bit or 256 where the terminal has them (the palette can then be\n"
         "edited), else the 16 ANSI colours (the Linux console lights its backgrounds by\n"
         "blink), else reverse video. Characters: UTF-8 in a UTF-8 locale, else ASCII with\n"
         "the terminal's line drawing. See zurazore(1).\n"
         "\n"
         "  -h, --help  show this text and exit\n"
         "  --version   show the version and exit\n";
}

}  // namespace zz
