#include "terminal/caps/capabilities.h"

#include <gtest/gtest.h>

namespace zz::terminal {
namespace {

TerminalFacts Facts(std::string term, std::string colourTerm, int colours, bool rgb, bool kmous,
                    bool console = false) {
  TerminalFacts f;
  f.term = std::move(term);
  f.colourTerm = std::move(colourTerm);
  f.colours = colours;
  f.directColour = rgb;
  f.mouseKey = kmous;
  f.linuxConsole = console;
  return f;
}

TerminalFacts Named(TerminalFacts f, std::string emulator, int vteVersion = 0) {
  f.emulator = std::move(emulator);
  f.vteVersion = vteVersion;
  return f;
}

TerminalFacts Answered(TerminalFacts f) {
  f.answeredDirectColour = true;
  return f;
}

TerminalFacts InTmux(TerminalFacts f) {
  f.tmux = true;
  return f;
}

// tmux answered that its client has the RGB feature.
TerminalFacts InTmuxWithRgb(TerminalFacts f) {
  f.tmux = true;
  f.tmuxRgb = true;
  return f;
}

TerminalFacts InScreen(TerminalFacts f) {
  f.screen = true;
  return f;
}

TEST(Capabilities, FromTheTerminalsFacts) {
  struct Case {
    const char* what;
    TerminalFacts facts;
    ColourDepth depth;
    bool mouse;
    pc::Display display;
  };
  using D = ColourDepth;
  const Case kCases[] = {
      {"COLORTERM truecolor", Facts("xterm-256color", "truecolor", 256, false, true),
       D::kTrueColour, true, pc::Display::VgaColour},
      {"COLORTERM 24bit", Facts("xterm-256color", "24bit", 256, false, true), D::kTrueColour, true,
       pc::Display::VgaColour},
      {"terminfo RGB flag", Facts("foot", "", 256, true, true), D::kTrueColour, true,
       pc::Display::VgaColour},
      {"xterm-direct", Facts("xterm-direct", "", 16777216, false, true), D::kTrueColour, true,
       pc::Display::VgaColour},
      {"256 colours", Facts("xterm-256color", "", 256, false, true), D::k256, true,
       pc::Display::VgaColour},
      {"tmux", Facts("tmux-256color", "", 256, false, true), D::k256, true, pc::Display::VgaColour},
      {"rxvt 88 colours", Facts("rxvt-unicode", "", 88, false, false), D::k16, true,
       pc::Display::Cga},
      // Entries that count eight colours for terminals that show sixteen.
      {"plain xterm", Facts("xterm", "", 8, false, false), D::k16, true, pc::Display::Cga},
      // ... and where the terminal answers that it shows the 24-bit colour it was given.
      {"plain xterm that answers", Answered(Facts("xterm", "", 8, false, false)), D::kTrueColour,
       true, pc::Display::VgaColour},
      {"rxvt", Facts("rxvt", "", 8, false, true), D::k16, true, pc::Display::Cga},
      // GNU screen holds a lone Esc while the mouse reports, so there is none inside it;
      // tmux's TERM may say screen too.
      {"screen", Facts("screen", "", 8, false, true), D::k16, false, pc::Display::Cga},
      {"GNU screen with TERM=xterm-256color",
       InScreen(Facts("xterm-256color", "", 256, false, true)), D::k256, false,
       pc::Display::VgaColour},
      {"tmux with TERM=screen-256color", InTmux(Facts("screen-256color", "", 256, false, true)),
       D::k256, true, pc::Display::VgaColour},
      {"an unknown terminal of eight", Facts("ansi", "", 8, false, false), D::k8, false,
       pc::Display::Cga},
      // Terminals that the environment names show 24-bit colour whatever TERM says...
      {"VTE with TERM=xterm", Named(Facts("xterm", "", 8, false, false), "vte", 7200),
       D::kTrueColour, true, pc::Display::VgaColour},
      {"an old VTE", Named(Facts("xterm", "", 8, false, false), "vte", 3405), D::k16, true,
       pc::Display::Cga},
      {"Konsole", Named(Facts("xterm-256color", "", 256, false, true), "konsole"), D::kTrueColour,
       true, pc::Display::VgaColour},
      {"kitty", Named(Facts("xterm-kitty", "", 256, false, true), "kitty"), D::kTrueColour, true,
       pc::Display::VgaColour},
      {"mlterm, whose entry counts eight", Named(Facts("mlterm", "", 8, false, false), "mlterm"),
       D::kTrueColour, true, pc::Display::VgaColour},
      // ... but not inside a multiplexer, which inherits the outer terminal's environment.
      {"VTE outside tmux", InTmux(Named(Facts("screen", "", 8, false, true), "vte", 7200)), D::k16,
       true, pc::Display::Cga},
      // GNU screen shows no 24-bit colour, whatever the outer terminal's COLORTERM says.
      {"COLORTERM inside GNU screen",
       InScreen(Facts("xterm-256color", "truecolor", 256, false, true)), D::k256, false,
       pc::Display::VgaColour},
      // Inside tmux 24-bit colour only where tmux says its client has the RGB feature;
      // without it tmux turns each 24-bit colour into one of 256, so 256 it is, whatever
      // the outer terminal's COLORTERM or the entry claim.
      {"COLORTERM inside tmux", InTmux(Facts("xterm-256color", "truecolor", 256, false, true)),
       D::k256, true, pc::Display::VgaColour},
      {"tmux-direct's entry", InTmux(Facts("tmux-direct", "", 16777216, true, true)), D::k256, true,
       pc::Display::VgaColour},
      {"screen's entry of 8 inside tmux with COLORTERM",
       InTmux(Facts("screen", "truecolor", 8, false, true)), D::k256, true, pc::Display::VgaColour},
      {"tmux with RGB", InTmuxWithRgb(Facts("tmux-256color", "", 256, false, true)), D::kTrueColour,
       true, pc::Display::VgaColour},
      {"tmux with RGB and COLORTERM",
       InTmuxWithRgb(Facts("xterm-256color", "truecolor", 256, false, true)), D::kTrueColour, true,
       pc::Display::VgaColour},
      {"tmux with RGB and screen's entry of 8", InTmuxWithRgb(Facts("screen", "", 8, false, true)),
       D::kTrueColour, true, pc::Display::VgaColour},
      // tmux's entry where TMUX names no server (over ssh from a pane): nobody to ask.
      {"tmux's entry without TMUX, COLORTERM",
       Facts("tmux-256color", "truecolor", 256, false, true), D::kTrueColour, true,
       pc::Display::VgaColour},
      {"screen's entry of 8 with COLORTERM", InScreen(Facts("screen", "truecolor", 8, false, true)),
       D::k16, false, pc::Display::Cga},
      {"Linux console", Facts("linux", "", 8, false, false, true), D::k16, false, pc::Display::Cga},
      {"Linux console over ssh", Facts("linux", "", 8, false, false), D::k16, false,
       pc::Display::Cga},
      {"vt100", Facts("vt100", "", 0, false, false), D::kMonochrome, false,
       pc::Display::Monochrome},
      {"xterm-mono", Facts("xterm-mono", "", 0, false, true), D::kMonochrome, true,
       pc::Display::Monochrome},
      {"no terminfo entry", Facts("weird", "", -1, false, false), D::k8, false, pc::Display::Cga},
      {"no entry, xterm family", Facts("xterm-new-thing", "", -1, false, false), D::k16, true,
       pc::Display::Cga},
      {"dumb", Facts("dumb", "", -1, false, false), D::kMonochrome, false, pc::Display::Monochrome},
      {"no TERM", Facts("", "", -1, false, false), D::kMonochrome, false, pc::Display::Monochrome},
  };
  for (const auto& c : kCases) {
    const Capabilities got = DecideCapabilities(c.facts);
    EXPECT_EQ(got.depth, c.depth) << c.what;
    EXPECT_EQ(got.output.depth, c.depth) << c.what;
    EXPECT_EQ(got.mouse, c.mouse) << c.what;
    EXPECT_EQ(DisplayFor(got.depth), c.display) << c.what;
  }
}

// The Linux console's colours: blink lights the ground, bright ink is bold, and where the
// program sets the console's palette (on the console itself) the code may spare the
// cells drawn before it.
TEST(Capabilities, TheLinuxConsolesColourRules) {
  struct Case {
    const char* what;
    TerminalFacts facts;
    bool consoleColours;  // blinkLightsBackground and brightInkIsBold
    bool sparesDrawnCells;
  };
  const Case kCases[] = {
      {"the Linux console", Facts("linux", "", 8, false, false, true), true, true},
      {"TERM=linux over ssh", Facts("linux", "", 8, false, false), true, false},
      {"xterm", Facts("xterm", "", 8, false, false), false, false},
      {"xterm-256color", Facts("xterm-256color", "truecolor", 256, false, true), false, false},
  };
  for (const auto& c : kCases) {
    const OutputRules got = DecideCapabilities(c.facts).output;
    EXPECT_EQ(got.blinkLightsBackground, c.consoleColours) << c.what;
    EXPECT_EQ(got.brightInkIsBold, c.consoleColours) << c.what;
    EXPECT_EQ(got.paletteSparesDrawnCells, c.sparesDrawnCells) << c.what;
  }
}

TEST(Capabilities, WindowResizeIsAskedOnlyOfTerminalsThatTakeIt) {
  EXPECT_TRUE(DecideCapabilities(Facts("xterm-256color", "", 256, false, true)).mayResizeWindow);
  EXPECT_FALSE(
      DecideCapabilities(InTmux(Facts("xterm-256color", "", 256, false, true))).mayResizeWindow);
  EXPECT_FALSE(DecideCapabilities(Facts("tmux-256color", "", 256, false, true)).mayResizeWindow);
  EXPECT_FALSE(DecideCapabilities(Facts("screen", "", 8, false, true)).mayResizeWindow);
  EXPECT_FALSE(DecideCapabilities(Facts("linux", "", 8, false, false, true)).mayResizeWindow);
  EXPECT_FALSE(DecideCapabilities(Facts("vt100", "", 0, false, false)).mayResizeWindow);
}

// An entry that claims erases and clears in the present background (xterm's also names
// rep, which counts for nothing).
TerminalFacts Claiming(TerminalFacts f) {
  f.eraseCharacters = f.backColourErase = true;
  return f;
}

// The terminal showed at start that it repeats an ASCII glyph, and a line-drawing one.
TerminalFacts Repeating(TerminalFacts f, bool lineDrawing = false) {
  f.answeredRepeat = true;
  f.answeredRepeatOfLineDrawing = lineDrawing;
  return f;
}

TerminalFacts WithoutUtf8(TerminalFacts f) {
  f.utf8 = false;
  return f;
}

TEST(Capabilities, RepeatsAndClearsInTheBackgroundOnlyWhereTheTerminalDrawsThem) {
  struct Case {
    const char* what;
    TerminalFacts facts;
    bool repeat;
    bool repeatBeyondAscii;
    bool backColourErase;
  };
  const TerminalFacts xterm = Facts("xterm-256color", "", 256, false, true);
  const Case kCases[] = {
      {"an entry without them", Facts("tmux-256color", "", 256, false, true), false, false, false},
      {"xterm, which repeats every glyph", Repeating(Claiming(xterm), true), true, true, true},
      // mosh and rxvt-unicode, given xterm's entry, answer the position but do not repeat;
      // a terminal that answers nothing is sent no REP either.
      {"xterm's entry on a terminal without REP", Claiming(xterm), false, false, true},
      // tmux 3.3 repeats ASCII only, and clears in the present background.
      {"xterm's entry inside tmux", InTmux(Repeating(Claiming(xterm))), true, false, true},
      {"a line-drawing repeat without UTF-8", WithoutUtf8(Repeating(Claiming(xterm), true)), true,
       false, true},
      // GNU screen's bce option is off unless its own entry says so.
      {"xterm's entry inside GNU screen", InScreen(Claiming(xterm)), false, false, false},
      {"screen-bce inside GNU screen", InScreen(Claiming(Facts("screen-bce", "", 8, false, true))),
       false, false, true},
      {"a screen entry over ssh", Claiming(Facts("screen-bce", "", 8, false, true)), false, false,
       true},
  };
  for (const auto& c : kCases) {
    const Capabilities got = DecideCapabilities(c.facts);
    EXPECT_EQ(got.output.repeat, c.repeat) << c.what;
    EXPECT_EQ(got.output.repeatBeyondAscii, c.repeatBeyondAscii) << c.what;
    EXPECT_EQ(got.output.backColourErase, c.backColourErase) << c.what;
    EXPECT_EQ(got.output.eraseCharacters, c.facts.eraseCharacters) << c.what;
  }
}

TEST(Capabilities, TmuxIsAskedAboutItsStatusLineOnlyWhereTmuxNamesItsServer) {
  const TerminalFacts entry = Facts("tmux-256color", "", 256, false, true);
  EXPECT_TRUE(DecideCapabilities(InTmux(entry)).output.insideTmux);
  // Over ssh from a pane, say: a tmux here would be another one.
  EXPECT_FALSE(DecideCapabilities(entry).output.insideTmux);
}

TEST(Capabilities, TheAlternateCharacterSetServesOnlyLocalesWithoutUtf8) {
  TerminalFacts f = Facts("xterm-256color", "", 256, false, true);
  f.alternateChars = "qqxx";
  f.enterAlternate = "\x1b(0";
  f.leaveAlternate = "\x1b(B";
  const Capabilities utf8 = DecideCapabilities(f);
  EXPECT_TRUE(utf8.output.unicode);
  EXPECT_EQ(utf8.output.enterAlternate, "");
  f.utf8 = false;
  const Capabilities ascii = DecideCapabilities(f);
  EXPECT_FALSE(ascii.output.unicode);
  EXPECT_EQ(ascii.output.alternateChars, "qqxx");
  EXPECT_EQ(ascii.output.enterAlternate, "\x1b(0");
  EXPECT_EQ(ascii.output.leaveAlternate, "\x1b(B");
  // The vt100 family's arrows and block (screen's entry has them) are drawn as such only
  // by the Linux console's set.
  f.alternateChars = "++,,--..00aaqqxx";
  EXPECT_EQ(DecideCapabilities(f).output.alternateChars, "aaqqxx");
  f.term = "linux";
  f.linuxConsole = true;
  EXPECT_EQ(DecideCapabilities(f).output.alternateChars, "++,,--..00aaqqxx");
}

}  // namespace
}  // namespace zz::terminal
