#pragma once
// What the renderer may send to a terminal: how it shows colours and characters, how it
// switches to its alternate character set, whether a clear takes the present background,
// and what the notice of a too small window can suggest.
#include <string>

#include "terminal/output/colour.h"

namespace zz::terminal {

// How the terminal's own sixteen colours can be set: on the Linux console (ESC ] P n
// rrggbb, put back by ESC ] R), on the xterm family (OSC 4 ; n ; rgb:rr/gg/bb, put back
// by OSC 104). Where they can, they stand for the PC's palette registers.
enum class TerminalPalette { kNone, kConsole, kXterm };

struct OutputRules {
  // UTF-8 at the given colour depth, on a terminal that clears in the present background,
  // repeats and erases characters and takes synchronized output.
  static OutputRules OfDepth(ColourDepth depth) {
    OutputRules rules;
    rules.depth = depth;
    return rules;
  }

  ColourDepth depth = ColourDepth::kTrueColour;
  // The Linux console has eight backgrounds; its blink attribute gives the bright ones.
  bool blinkLightsBackground = false;
  // The Linux console's bright inks are its dark ones in bold: SGR 90 to 97 turn bold on,
  // 30 to 37 leave it on, and bold shows the ink bright. A dark ink after a bright one
  // turns bold off.
  bool brightInkIsBold = false;
  // Characters as UTF-8; otherwise only bytes below 0x80.
  bool unicode = true;
  // terminfo's acsc, smacs and rmacs: the alternate character set, where there is one.
  std::string alternateChars;
  std::string enterAlternate;
  std::string leaveAlternate;
  // terminfo's bce: clearing fills the screen with the present background colour.
  bool backColourErase = true;
  // The last character repeated (ESC [ n b), where it is an ASCII one and, with
  // repeatBeyondAscii, any character sent as UTF-8; terminfo's ech in its ECMA-48 form,
  // characters erased to blanks (ESC [ n X).
  bool repeat = true;
  bool repeatBeyondAscii = false;
  bool eraseCharacters = true;
  // The terminal takes synchronized output: each frame is bracketed by ESC [ ? 2026 h
  // and l, so that it shows at once. Other terminals are sent no brackets, which some
  // of them would report as unknown.
  bool synchronizedOutput = true;
  // The text colours are drawn with the terminal's sixteen colours, which the program
  // sets to what the palette registers hold.
  TerminalPalette palette = TerminalPalette::kNone;
  // The palette code may recolour only what is drawn after it, as the Linux console's does
  // on a framebuffer (in VGA text mode it recolours every cell at once): the cells of a
  // changed colour are drawn again.
  bool paletteSparesDrawnCells = false;
  // The program runs inside tmux (TMUX names its server), whose status line may take a
  // row of the window: tmux can be asked whether it does.
  bool insideTmux = false;
};

}  // namespace zz::terminal
