#include "terminal/caps/capabilities.h"

#include "terminal/output/palette_codes.h"

#include <array>
#include <string_view>

namespace zz::terminal {

namespace {

// Terminals that report the mouse in xterm's way even where their terminfo entry does not
// say so.
bool XtermAlike(std::string_view term) {
  constexpr std::array<std::string_view, 18> kPrefixes = {
      "xterm", "rxvt", "urxvt", "screen",  "tmux",  "alacritty", "foot",  "kitty",   "wezterm",
      "st-",   "vte",  "gnome", "konsole", "iterm", "mintty",    "putty", "contour", "mlterm"};
  if (term == "st") return true;
  for (auto prefix : kPrefixes) {
    if (term.starts_with(prefix)) return true;
  }
  return false;
}

bool IsLinuxConsoleName(std::string_view term) {
  return term == "linux" || term.starts_with("linux-");
}

bool InsideMultiplexer(const TerminalFacts& f) {
  return f.tmux || f.screen || f.term.starts_with("tmux") || f.term.starts_with("screen");
}

// GNU screen (4.9) holds a lone Esc while the program inside has mouse reporting on, in
// every mode (clicks, drags, any motion; X10, SGR, urxvt or UTF-8 reports), until the next
// key comes, so Esc alone would do nothing: inside it the program runs by keyboard. tmux
// users often have TERM=screen-256color, so TERM counts only where TMUX is not set.
bool InsideGnuScreen(const TerminalFacts& f) {
  return f.screen || (!f.tmux && f.term.starts_with("screen"));
}

// Terminals that show sixteen colours (SGR 90 to 97 and 100 to 107) even where their
// terminfo entry counts eight.
bool ShowsSixteen(const TerminalFacts& f) {
  return XtermAlike(f.term) || !f.emulator.empty();
}

// Terminals that the environment names and that show 24-bit colour whatever TERM says;
// inside a multiplexer the names are the outer terminal's and say nothing of the inner.
bool NamedDirectColour(const TerminalFacts& f) {
  if (InsideMultiplexer(f) || f.emulator.empty()) return false;
  if (f.emulator == "vte") return f.vteVersion >= 3600;
  return true;
}

ColourDepth DepthOf(const TerminalFacts& f) {
  // The Linux console takes the 16 colours; it turns anything finer into them anyway.
  if (f.linuxConsole || IsLinuxConsoleName(f.term)) return ColourDepth::k16;
  const bool direct = f.colourTerm == "truecolor" || f.colourTerm == "24bit" || f.directColour ||
                      f.colours >= (1 << 24) || NamedDirectColour(f) || f.answeredDirectColour;
  // GNU screen (4.x) has no 24-bit colour and takes the parts of one for other colours,
  // whatever the outer terminal's COLORTERM or the entry claims.
  if (direct && !InsideGnuScreen(f) && !f.tmux) return ColourDepth::kTrueColour;
  // tmux passes 24-bit colour on only where its client has its RGB feature, as tmux
  // answers; elsewhere it turns each such colour into one of 256 itself, whatever COLORTERM
  // (the outer terminal's, handed on) or the entry claims. Where 24-bit colour was claimed
  // the program then sends the 256, which tmux takes whatever its entry counts.
  if (f.tmux && !InsideGnuScreen(f)) {
    if (f.tmuxRgb) return ColourDepth::kTrueColour;
    if (direct) return ColourDepth::k256;
  }
  if (f.colours >= 256) return ColourDepth::k256;
  if (f.colours >= 16) return ColourDepth::k16;
  // Without a terminfo entry, any terminal but a dumb one has the eight ANSI colours.
  const bool eight = f.colours >= 8 || (f.colours < 0 && !f.term.empty() && f.term != "dumb");
  if (eight) return ShowsSixteen(f) ? ColourDepth::k16 : ColourDepth::k8;
  return ColourDepth::kMonochrome;
}

// The terminal's own palette stands for the registers where the terminal shows only its
// sixteen colours (finer ones are drawn by the program itself) and lets them be set:
// the Linux console always, the xterm family where it answered a palette query. A
// multiplexer keeps palettes of its own.
TerminalPalette PaletteOf(const TerminalFacts& f, ColourDepth depth) {
  if (depth != ColourDepth::k16) return TerminalPalette::kNone;
  if (f.linuxConsole && IsLinuxConsoleName(f.term)) return TerminalPalette::kConsole;
  if (!f.ownPaletteCodes.empty() && !InsideMultiplexer(f)) return TerminalPalette::kXterm;
  return TerminalPalette::kNone;
}

// The last character repeated (REP) only where the terminal showed at start that it
// repeats: an entry naming rep proves nothing (mosh and GNU screen have none, rxvt-unicode
// given xterm's entry swallows it), and a multiplexer answers for its own screen.
bool Repeats(const TerminalFacts& f) {
  return f.answeredRepeat;
}

// A clear in the present background, where the entry says so (bce): GNU screen clears so
// only with its bce option, off unless the user turned it on, which only screen's own
// entries of that kind (screen-bce) tell; an outer terminal's entry says nothing of it.
bool ClearsInBackground(const TerminalFacts& f) {
  return f.backColourErase && (!InsideGnuScreen(f) || f.term.starts_with("screen"));
}

// The pairs of an acsc whose characters the DEC special graphics set draws (those from _
// to ~). Entries of the vt100 family also map the arrows and the block to +, -, . and 0,
// which only the Linux console's set draws as such; elsewhere (inside GNU screen, say)
// they come out as those ASCII characters, and the closest ASCII forms serve better.
std::string DecGraphicsOnly(std::string_view acsc) {
  std::string kept;
  for (std::size_t i = 0; i + 1 < acsc.size(); i += 2) {
    if (acsc[i + 1] >= '_' && acsc[i + 1] <= '~') kept.append(acsc.substr(i, 2));
  }
  return kept;
}

}  // namespace

Capabilities DecideCapabilities(const TerminalFacts& facts) {
  Capabilities c;
  c.depth = DepthOf(facts);
  c.linuxConsole = facts.linuxConsole;
  const bool console = facts.linuxConsole || IsLinuxConsoleName(facts.term);
  c.mouse = !console && !InsideGnuScreen(facts) && (facts.mouseKey || XtermAlike(facts.term));
  c.mayResizeWindow = !console && XtermAlike(facts.term) && !InsideMultiplexer(facts);
  c.mayAskColour = c.mayResizeWindow && (c.depth == ColourDepth::k16 || c.depth == ColourDepth::k8);
  c.mayAsk = !console && !facts.term.empty() && facts.term != "dumb";
  OutputRules& o = c.output;
  o.depth = c.depth;
  o.blinkLightsBackground = console && c.depth == ColourDepth::k16;
  o.brightInkIsBold = console && c.depth == ColourDepth::k16;
  o.unicode = facts.utf8;
  if (!facts.utf8) {
    o.alternateChars = console ? facts.alternateChars : DecGraphicsOnly(facts.alternateChars);
    o.enterAlternate = facts.enterAlternate;
    o.leaveAlternate = facts.leaveAlternate;
    c.enableAlternate = facts.enableAlternate;
  }
  o.backColourErase = ClearsInBackground(facts);
  o.repeat = Repeats(facts);
  // tmux before 3.5, among others, repeats ASCII characters only.
  o.repeatBeyondAscii = o.repeat && facts.utf8 && facts.answeredRepeatOfLineDrawing;
  o.eraseCharacters = facts.eraseCharacters;
  o.synchronizedOutput = facts.answeredSynchronizedOutput;
  o.palette = PaletteOf(facts, c.depth);
  // On a framebuffer the console's palette code recolours only what is drawn afterwards.
  o.paletteSparesDrawnCells = o.palette == TerminalPalette::kConsole;
  // The colours the terminal reported, set again as they were (a theme may have set them
  // at run time, which a reset would undo); the console's reset, which its own colours are.
  c.paletteGiveBack = o.palette == TerminalPalette::kXterm ? facts.ownPaletteCodes
                                                           : std::string(PaletteReset(o.palette));
  c.keypadOn = facts.keypadOn;
  c.keypadOff = facts.keypadOff;
  o.insideTmux = facts.tmux;
  return c;
}

pc::Display DisplayFor(ColourDepth depth, TerminalPalette palette) {
  if (palette != TerminalPalette::kNone) return pc::Display::VgaColour;
  switch (depth) {
    case ColourDepth::kTrueColour:
    case ColourDepth::k256:
      return pc::Display::VgaColour;
    case ColourDepth::k16:
    case ColourDepth::k8:
      return pc::Display::Cga;
    case ColourDepth::kMonochrome:
      return pc::Display::Monochrome;
  }
  return pc::Display::Monochrome;
}

}  // namespace zz::terminal
