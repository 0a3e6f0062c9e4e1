#pragma once
// What the terminal can do, and what the machine's display answers follow from it: a VGA
// colour display (palette registers) where 24-bit or 256 colours exist, a CGA (no palette
// registers) with 16 or 8 colours, a monochrome display without colour.
#include <map>
#include <string>

#include "pc/displays.h"
#include "pc/keyboard.h"
#include "terminal/colour.h"

namespace zz::terminal {

// What the environment, the terminfo entry and the device say about the terminal.
struct TerminalFacts {
  std::string term;           // TERM
  std::string colourTerm;     // COLORTERM
  int colours = -1;           // terminfo's colors; -1 without an entry
  bool directColour = false;  // terminfo's RGB or Tc flag
  bool mouseKey = false;      // terminfo's kmous: the terminal reports the mouse
  bool linuxConsole = false;  // the device is a Linux virtual console
  // The key sequences the terminfo entry names, for keys the common forms do not cover.
  std::map<std::string, pc::KeyStroke> keys;
};

struct Capabilities {
  ColourDepth depth = ColourDepth::kMonochrome;
  bool mouse = false;
  bool linuxConsole = false;
};

Capabilities DecideCapabilities(const TerminalFacts& facts);
pc::Display DisplayFor(ColourDepth depth);

// Reads the facts of the terminal on fd (environment, terminfo, console ioctl).
TerminalFacts ProbeTerminal(int fd);

}  // namespace zz::terminal
