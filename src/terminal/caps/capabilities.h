#pragma once
// What the terminal can do, and what the machine's display answers follow from it: a VGA
// colour display (palette registers) where 24-bit or 256 colours exist or the terminal's
// sixteen colours can be set, a CGA (no palette registers) with other 16 or 8 colours, a
// monochrome display without colour.
#include <map>
#include <string>

#include "pc/displays.h"
#include "pc/keyboard.h"
#include "terminal/output/colour.h"
#include "terminal/output/output_rules.h"

namespace zz::terminal {

// What the environment, the terminfo entry and the device say about the terminal.
struct TerminalFacts {
  std::string term;        // TERM
  std::string colourTerm;  // COLORTERM
  // The terminal emulator that the environment names (VTE_VERSION, KONSOLE_VERSION,
  // KITTY_WINDOW_ID, WEZTERM_PANE, ALACRITTY_WINDOW_ID, MLTERM): "vte", "konsole",
  // "kitty", "wezterm", "alacritty", "mlterm"; empty when none does.
  std::string emulator;
  int vteVersion = 0;  // VTE_VERSION, e.g. 7200 for 0.72
  bool tmux = false;   // TMUX: inside tmux
  // tmux answered that its client has its RGB feature: it passes 24-bit colour on.
  bool tmuxRgb = false;
  bool screen = false;  // STY: inside GNU screen
  bool utf8 = true;     // the locale's character set is UTF-8
  // The terminal answered that it shows a 24-bit colour it was given.
  bool answeredDirectColour = false;
  // The codes that give the terminal back its own colours, as it reported them; empty
  // where it reported none, and so lets no program set them.
  std::string ownPaletteCodes;
  // The terminal answered that it knows synchronized output (mode 2026).
  bool answeredSynchronizedOutput = false;
  // The terminal showed that it repeats the last character (ESC [ n b): after an ASCII
  // glyph, and after a line-drawing one sent as UTF-8.
  bool answeredRepeat = false;
  bool answeredRepeatOfLineDrawing = false;
  bool backColourErase = false;  // terminfo's bce
  bool eraseCharacters = false;  // terminfo's ech, in the ECMA-48 form ESC [ n X
  std::string alternateChars;    // terminfo's acsc
  std::string enterAlternate;    // smacs
  std::string leaveAlternate;    // rmacs
  std::string enableAlternate;   // enacs
  std::string keypadOn;          // smkx: the keys send the sequences the entry names
  std::string keypadOff;         // rmkx
  int colours = -1;              // terminfo's colors; -1 without an entry
  bool directColour = false;     // terminfo's RGB or Tc flag
  bool mouseKey = false;         // terminfo's kmous: the terminal reports the mouse
  bool linuxConsole = false;     // the device is a Linux virtual console
  // The key sequences the terminfo entry names, for keys the common forms do not cover.
  std::map<std::string, pc::KeyStroke> keys;
};

struct Capabilities {
  ColourDepth depth = ColourDepth::kMonochrome;
  bool mouse = false;
  bool linuxConsole = false;
  // The terminal may be asked to make its window large enough (xterm's window operations).
  bool mayResizeWindow = false;
  // Worth asking the terminal whether it shows 24-bit colour: one of the xterm family
  // whose entry counts fewer colours, not inside a multiplexer.
  bool mayAskColour = false;
  // Worth asking the terminal at all: not the Linux console (which answers none of the
  // questions and prints what it does not know) nor a terminal without a name.
  bool mayAsk = false;
  // Sent once when the program takes the terminal: enables the alternate character set.
  std::string enableAlternate;
  // What gives the terminal back its own colours, where the program sets them.
  std::string paletteGiveBack;
  // Keypad transmit mode on and off, as the terminfo entry names them.
  std::string keypadOn;
  std::string keypadOff;
  OutputRules output;
};

Capabilities DecideCapabilities(const TerminalFacts& facts);
// The display the machine has: a VGA colour display (palette registers) where the
// program draws the registers' colours itself (24-bit, 256 colours) or sets the
// terminal's own palette to them; else as the colours go.
pc::Display DisplayFor(ColourDepth depth, TerminalPalette palette = TerminalPalette::kNone);

}  // namespace zz::terminal
