// The program's screens through the renderer on the Linux console, in VGA text mode and on
// a framebuffer, against the same screens on a terminal of the xterm family: at every stop
// of a road through all of them, and through palette edits, each cell shows the same
// colours on the console as there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/screens.h"
#include "flow/run.h"
#include "pc/keys.h"
#include "pc/scripted_machine.h"
#include "support/linux_console.h"
#include "support/seen_screen.h"
#include "support/temp_dir.h"
#include "support/vterm_screen.h"
#include "terminal/caps/capabilities.h"
#include "terminal/output/frame_renderer.h"

namespace zz::core {
namespace {

using terminal::FrameRenderer;
using terminal::OutputRules;
using testing::EmulatedTerminal;
using testing::LinuxConsole;

using pc::key::kEnter;
using pc::key::kEsc;

// The facts of the Linux console with its terminfo entry, and of xterm with its entry
// that reported its own colours: both set their sixteen colours from the registers.
terminal::TerminalFacts EntryFacts(std::string term, bool console) {
  terminal::TerminalFacts f;
  f.term = std::move(term);
  f.colours = 8;
  f.linuxConsole = console;
  f.backColourErase = true;
  f.eraseCharacters = true;
  if (!console) f.ownPaletteCodes = "\x1b]4;0;rgb:00/00/00\a";
  return f;
}

bool MenuOnItem1(const EmulatedTerminal& t) {
  return e2e::MenuWithHighlightOn(t, 1);
}
bool MenuOnItem2(const EmulatedTerminal& t) {
  return e2e::MenuWithHighlightOn(t, 2);
}

OutputRules RulesFor(const terminal::TerminalFacts& facts) {
  return terminal::DecideCapabilities(facts).output;
}

class ConsoleColours : public ::testing::Test {
 protected:
  ConsoleColours() : program(sm.machine, dir.str()) {}

  // A stop of the road: when the program next waits for input, each terminal is brought up
  // to date and the consoles are compared with xterm.
  using Recogniser = bool (*)(const EmulatedTerminal&);
  void stop(const std::string& name, Recogniser shows) {
    sm.step([this, name, shows](pc::Machine& machine) {
      stops.push_back(name);
      std::string out;
      xtermRenderer.render(machine.video, out);
      xterm.write(out);
      EXPECT_TRUE(shows(xterm)) << name << ":\n" << xterm.dump();
      const auto expected = testing::BlinkAsBrightGround(
          testing::CellsOf(xterm, pc::kRows, pc::kColumns), xterm.palette());
      for (auto* console : {&vga, &framebuffer}) {
        out.clear();
        FrameRenderer& renderer = console == &vga ? vgaRenderer : framebufferRenderer;
        renderer.render(machine.video, out);
        console->write(out);
        const char* where = console == &vga ? "VGA text mode" : "framebuffer";
        EXPECT_EQ(console->notModelled(), "") << name << ", " << where;
        const auto difference =
            FirstSeenDifference(testing::CellsOf(console->screen(), pc::kRows, pc::kColumns),
                                expected, testing::ColourMatch::kRgb);
        if (difference)
          ADD_FAILURE() << name << ", " << where << ": " << difference->what
                        << " (the console against xterm)";
      }
    });
  }

  void run() {
    try {
      flow::RunProgram(program);
    } catch (const pc::ScriptedMachine::ScriptEnded&) {
    }
  }

  testing::TempDir dir;
  pc::ScriptedMachine sm{pc::Display::VgaColour};
  Program program;
  FrameRenderer xtermRenderer{RulesFor(EntryFacts("xterm", false))};
  EmulatedTerminal xterm{pc::kColumns, pc::kRows};
  FrameRenderer vgaRenderer{RulesFor(EntryFacts("linux", true))};
  LinuxConsole vga{pc::kColumns, pc::kRows, LinuxConsole::Display::kVgaText};
  FrameRenderer framebufferRenderer{RulesFor(EntryFacts("linux", true))};
  LinuxConsole framebuffer{pc::kColumns, pc::kRows, LinuxConsole::Display::kFramebuffer};
  std::vector<std::string> stops;
};

TEST_F(ConsoleColours, EveryScreenShowsTheColoursXtermShows) {
  stop("the main menu", MenuOnItem1);
  sm.extended(pc::scan::kDown);
  stop("the main menu, the highlight on item 2", MenuOnItem2);
  sm.extended(pc::scan::kUp).key(kEnter);
  stop("the colour selector", e2e::ShowsColourSelector);
  sm.extended(pc::scan::kRight).extended(pc::scan::kDown).extended(pc::scan::kDown);
  stop("the colour selector, the cursor moved", e2e::ShowsColourSelector);
  sm.key(kEnter).extended(pc::scan::kDown);
  stop("the colour selector, the next element", e2e::ShowsColourSelector);
  sm.key('p');
  stop("the palette selector", e2e::ShowsPaletteSelector);
  // Register 0 edited up through the blues, then register 7 and register 9.
  for (int k = 0; k < 3; ++k) {
    sm.extended(pc::scan::kRight);
    stop("the palette selector, register 0 edited", e2e::ShowsPaletteSelector);
  }
  for (int k = 0; k < 7; ++k) sm.extended(pc::scan::kDown);
  sm.extended(pc::scan::kRight);
  stop("the palette selector, register 7 edited", e2e::ShowsPaletteSelector);
  sm.extended(pc::scan::kDown).extended(pc::scan::kDown).extended(pc::scan::kLeft);
  stop("the palette selector, register 9 edited", e2e::ShowsPaletteSelector);
  sm.key(kEsc);
  stop("the colour selector after the palette edits", e2e::ShowsColourSelector);
  sm.key(kEsc);
  stop("the save prompt", e2e::ShowsSavePrompt);
  sm.key('N');
  stop("the main menu after the save prompt", MenuOnItem1);
  sm.key('P');
  stop("the gallery", e2e::ShowsGallery);
  sm.key(' ');
  stop("the gallery, the next scheme", e2e::ShowsGallery);
  sm.key('p');
  stop("the palette selector from the gallery", e2e::ShowsPaletteSelector);
  sm.extended(pc::scan::kLeft);
  stop("the palette selector from the gallery, register 0 edited", e2e::ShowsPaletteSelector);
  sm.key(kEsc);
  stop("the gallery after the palette edit", e2e::ShowsGallery);
  sm.key(kEsc);
  stop("the main menu at the end", MenuOnItem1);
  run();
  EXPECT_EQ(stops.size(), 20u) << "every stop of the road was reached";
}

}  // namespace
}  // namespace zz::core
