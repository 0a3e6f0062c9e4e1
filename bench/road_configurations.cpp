#include "road_configurations.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <utility>

#include "terminal/caps/terminal_probe.h"

namespace zz::bench {

namespace {

// A terminal and what it answers to the program's questions at start.
struct Terminal {
  std::string name;
  std::string term;
  std::string colourTerm;
  bool tmux = false;
  bool tmuxRgb = false;  // tmux's client has the RGB feature
  bool screen = false;
  std::string ncursesEntry;
  bool repeats = false;             // REP after an ASCII character
  bool repeatsLineDrawing = false;  // REP after a line-drawing one too
};

// xterm (Debian 12's 379) repeats every character; tmux 3.3a only ASCII ones; GNU screen
// 4.9 and Eterm have no REP. None of them reports synchronized output, and none of the
// terminals of 16 or 8 colours here answers the questions for 24-bit colour or its own
// palette, so that the program stays at the entry's colours.
const std::array<Terminal, 8> kTerminals = {{
    {"24-bit", "xterm-256color", "truecolor", false, false, false, "xterm-direct2", true, true},
    {"256 colours", "xterm-256color", "", false, false, false, "xterm-256color", true, true},
    {"16 colours", "xterm-16color", "", false, false, false, "xterm-16color", true, true},
    {"8 colours", "Eterm", "", false, false, false, "Eterm", false, false},
    {"tmux, 24-bit", "tmux-256color", "truecolor", true, true, false, "tmux-direct", true, false},
    {"tmux, 256 colours", "tmux-256color", "", true, false, false, "tmux-256color", true, false},
    {"GNU screen, 256 colours", "screen-256color", "", false, false, true, "screen-256color", false,
     false},
    {"GNU screen, TERM=screen", "screen", "", false, false, true, "screen", false, false},
}};

// Sets environment variables for a while and puts them back.
class Environment {
 public:
  void set(const char* name, const std::string& value) {
    keep(name);
    if (value.empty()) {
      unsetenv(name);
    } else {
      setenv(name, value.c_str(), 1);
    }
  }
  ~Environment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

 private:
  void keep(const char* name) {
    const char* value = std::getenv(name);
    saved_.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

terminal::TerminalFacts FactsOf(const Terminal& t, bool utf8) {
  terminal::TerminalFacts facts;
  {
    Environment env;
    env.set("TERM", t.term);
    env.set("COLORTERM", t.colourTerm);
    env.set("TMUX", t.tmux ? "/tmp/tmux-0/default,1,0" : "");
    env.set("STY", t.screen ? "1.pts-0.host" : "");
    env.set("LC_ALL", utf8 ? "C.UTF-8" : "C");
    // The names of outer terminals say nothing here.
    for (const char* marker : {"VTE_VERSION", "KONSOLE_VERSION", "KITTY_WINDOW_ID", "WEZTERM_PANE",
                               "ALACRITTY_WINDOW_ID", "MLTERM"})
      env.set(marker, "");
    const int fd = open("/dev/null", O_RDWR | O_CLOEXEC);
    facts = terminal::ProbeTerminal(fd);
    if (fd >= 0) close(fd);
  }
  if (facts.colours < 0) throw std::runtime_error("no terminfo entry " + t.term);
  facts.answeredRepeat = t.repeats;
  facts.answeredRepeatOfLineDrawing = t.repeatsLineDrawing;
  facts.tmuxRgb = t.tmuxRgb;
  return facts;
}

}  // namespace

std::vector<RoadConfiguration> RoadConfigurations() {
  std::vector<RoadConfiguration> configurations;
  for (const Terminal& t : kTerminals) {
    for (const bool utf8 : {true, false}) {
      RoadConfiguration c;
      c.name = t.name + (utf8 ? ", UTF-8" : ", LANG=C");
      c.term = t.term;
      c.ncursesEntry = t.ncursesEntry;
      c.utf8 = utf8;
      c.capabilities = terminal::DecideCapabilities(FactsOf(t, utf8));
      c.display = terminal::DisplayFor(c.capabilities.depth, c.capabilities.output.palette);
      configurations.push_back(std::move(c));
    }
  }
  return configurations;
}

}  // namespace zz::bench
