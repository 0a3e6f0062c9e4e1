#pragma once
// The terminals the road is ridden on: each colour depth directly, and inside tmux and GNU
// screen, each in a UTF-8 locale and in LANG=C. The program's output rules for each come
// from its own reading of the terminfo entry (ProbeTerminal, with the environment the
// terminal would give) and its own decision (DecideCapabilities), with the answers the
// terminal gives to the program's questions at start filled in by hand; ncurses is run on
// the entry that matches the terminal.
#include <string>
#include <vector>

#include "pc/displays.h"
#include "terminal/caps/capabilities.h"

namespace zz::bench {

struct RoadConfiguration {
  std::string name;
  std::string term;          // TERM as the program sees it
  std::string ncursesEntry;  // the entry ncurses draws on
  bool utf8 = true;
  terminal::Capabilities capabilities;
  pc::Display display = pc::Display::VgaColour;
};

// Throws where a terminfo entry is missing (Debian's ncurses-term has them all).
std::vector<RoadConfiguration> RoadConfigurations();

}  // namespace zz::bench
