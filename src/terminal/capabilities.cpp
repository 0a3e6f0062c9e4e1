#include "terminal/capabilities.h"

#include <array>
#include <string_view>

namespace zz::terminal {

namespace {

// Terminals that report the mouse in xterm's way even where their terminfo entry does not
// say so.
bool XtermAlike(std::string_view term) {
  constexpr std::array<std::string_view, 17> kPrefixes = {
      "xterm", "rxvt", "urxvt", "screen",  "tmux",  "alacritty", "foot",  "kitty",  "wezterm",
      "st-",   "vte",  "gnome", "konsole", "iterm", "mintty",    "putty", "contour"};
  if (term == "st") return true;
  for (auto prefix : kPrefixes) {
    if (term.starts_with(prefix)) return true;
  }
  return false;
}

bool IsLinuxConsoleName(std::string_view term) {
  return term == "linux" || term.starts_with("linux-");
}

ColourDepth DepthOf(const TerminalFacts& f) {
  // The Linux console takes the 16 colours; it turns anything finer into them anyway.
  if (f.linuxConsole || IsLinuxConsoleName(f.term)) return ColourDepth::k16;
  if (f.colourTerm == "truecolor" || f.colourTerm == "24bit") return ColourDepth::kTrueColour;
  if (f.directColour || f.colours >= (1 << 24)) return ColourDepth::kTrueColour;
  if (f.colours >= 256) return ColourDepth::k256;
  if (f.colours >= 16) return ColourDepth::k16;
  if (f.colours >= 8) return ColourDepth::k8;
  // Without a terminfo entry, any terminal but a dumb one has the eight ANSI colours.
  if (f.colours < 0 && !f.term.empty() && f.term != "dumb") return ColourDepth::k8;
  return ColourDepth::kMonochrome;
}

}  // namespace

Capabilities DecideCapabilities(const TerminalFacts& facts) {
  Capabilities c;
  c.depth = DepthOf(facts);
  c.linuxConsole = facts.linuxConsole;
  c.mouse = !facts.linuxConsole && !IsLinuxConsoleName(facts.term) &&
            (facts.mouseKey || XtermAlike(facts.term));
  return c;
}

pc::Display DisplayFor(ColourDepth depth) {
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
