/*
 * Runs a table of terminal descriptions through DecideCapabilities() and checks the colour depth
 * and mouse support it settles on, then checks which PC display DisplayFor() picks for that depth.
 * Each row is independent of the others.
 */
#include "terminal/capabilities.h"

#include <gtest/gtest.h>

namespace zz::terminal {
namespace {

TEST(Capabilities, FromTheTerminalsFacts) {
  struct Case {
    const char* what;
    TerminalFacts facts;
    ColourDepth depth;
    bool mouse;
    pc::Display display;
  };
  // Builds the facts in the order the rows list them; console is last and defaults to false
  // because a single row sets it.
  auto facts = [](std::string term, std::string colourTerm, int colours, bool rgb, bool kmous,
                  bool console = false) {
    TerminalFacts f;
    f.term = std::move(term);
    f.colourTerm = std::move(colourTerm);
    f.colours = colours;
    f.directColour = rgb;
    f.mouseKey = kmous;
    f.linuxConsole = console;
    return f;
  };
  using D = ColourDepth;
  // A count of -1 goes with a missing terminfo entry and 0 with an entry that has no colours. The
  // two are told apart: "weird" with -1 still gets eight colours, while "vt100" with 0 is
  // monochrome. "dumb" and an empty TERM are monochrome despite their -1.
  const Case kCases[] = {
      {"COLORTERM truecolor", facts("xterm-256color", "truecolor", 256, false, true),
       D::kTrueColour, true, pc::Display::VgaColour},
      {"COLORTERM 24bit", facts("xterm-256color", "24bit", 256, false, true), D::kTrueColour, true,
       pc::Display::VgaColour},
      {"terminfo RGB flag", facts("foot", "", 256, true, true), D::kTrueColour, true,
       pc::Display::VgaColour},
      {"xterm-direct", facts("xterm-direct", "", 16777216, false, true), D::kTrueColour, true,
       pc::Display::VgaColour},
      {"256 colours", facts("xterm-256color", "", 256, false, true), D::k256, true,
       pc::Display::VgaColour},
      {"tmux", facts("tmux-256color", "", 256, false, true), D::k256, true, pc::Display::VgaColour},
      {"rxvt 88 colours", facts("rxvt-unicode", "", 88, false, false), D::k16, true,
       pc::Display::Cga},
      {"plain xterm", facts("xterm", "", 8, false, false), D::k8, true, pc::Display::Cga},
      {"Linux console", facts("linux", "", 8, false, false, true), D::k16, false, pc::Display::Cga},
      {"Linux console over ssh", facts("linux", "", 8, false, false), D::k16, false,
       pc::Display::Cga},
      {"vt100", facts("vt100", "", 0, false, false), D::kMonochrome, false,
       pc::Display::Monochrome},
      {"xterm-mono", facts("xterm-mono", "", 0, false, true), D::kMonochrome, true,
       pc::Display::Monochrome},
      {"no terminfo entry", facts("weird", "", -1, false, false), D::k8, false, pc::Display::Cga},
      {"dumb", facts("dumb", "", -1, false, false), D::kMonochrome, false, pc::Display::Monochrome},
      {"no TERM", facts("", "", -1, false, false), D::kMonochrome, false, pc::Display::Monochrome},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the label printed
  // with it tells which row failed.
  for (const auto& c : kCases) {
    const Capabilities got = DecideCapabilities(c.facts);
    EXPECT_EQ(got.depth, c.depth) << c.what;
    EXPECT_EQ(got.mouse, c.mouse) << c.what;
    // Uses the depth that was decided, not the expected one, so a wrong depth can fail here as
    // well.
    EXPECT_EQ(DisplayFor(got.depth), c.display) << c.what;
  }
}

}  // namespace
}  // namespace zz::terminal
