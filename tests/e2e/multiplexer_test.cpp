// The program inside the real tmux and GNU screen, with the entries people give them: the
// multiplexer runs as the client of an emulated terminal (the outer terminal), and at every
// stop of a typical road what it draws there is, cell for cell, what the same road shows
// when the program runs in the emulated terminal itself. A multiplexer keeps a grid of its
// own and implements less than many entries claim, so only what it really draws counts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "e2e/multiplexer.h"
#include "e2e/screens.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace zz::e2e {
namespace {

using testing::EmulatedTerminal;
using testing::PtyOptions;
using testing::PtySession;
using testing::ScreenCell;
using testing::ScreenColour;
using testing::TempDir;
using namespace std::chrono_literals;

// Multiplexers start slowly when the machine is busy; the road has many stops.
constexpr auto kStopTimeout = 60s;

bool SameColour(const ScreenColour& a, const ScreenColour& b) {
  return a.isDefault == b.isDefault && (a.isDefault || (a.r == b.r && a.g == b.g && a.b == b.b));
}

// What a person sees of a cell: its glyph, its ground (not under a full block, which
// covers it) and the ink of anything but a blank.
bool LookAlike(const ScreenCell& a, const ScreenCell& b) {
  if (a.glyph != b.glyph || a.reverse != b.reverse) return false;
  if (a.glyph != U'\u2588' && !SameColour(a.bg, b.bg)) return false;
  return a.glyph == U' ' || (SameColour(a.fg, b.fg) && a.bold == b.bold);
}

std::string Describe(const ScreenColour& c) {
  if (c.isDefault) return "default";
  char text[16];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

std::string Describe(const ScreenCell& c) {
  return "'" + testing::Utf8(c.glyph) + "' on " + Describe(c.bg) + " in " + Describe(c.fg) +
         (c.bold ? " bold" : "") + (c.reverse ? " reverse" : "");
}

bool LookAlike(const EmulatedTerminal& expected, const EmulatedTerminal& got) {
  for (int row = 1; row <= expected.rows(); ++row) {
    for (int column = 1; column <= expected.columns(); ++column) {
      if (!LookAlike(expected.cell(row, column), got.cell(row, column))) return false;
    }
  }
  return true;
}

// The cells where the two screens look different, the first few of them described.
std::string Differences(const EmulatedTerminal& expected, const EmulatedTerminal& got) {
  std::string out;
  int count = 0;
  for (int row = 1; row <= expected.rows(); ++row) {
    for (int column = 1; column <= expected.columns(); ++column) {
      const ScreenCell e = expected.cell(row, column);
      const ScreenCell g = got.cell(row, column);
      if (LookAlike(e, g)) continue;
      if (++count <= 8) {
        out += "  row " + std::to_string(row) + " column " + std::to_string(column) +
               ": expected " + Describe(e) + ", shown " + Describe(g) + "\n";
      }
    }
  }
  if (count == 0) return {};
  return std::to_string(count) + " cells differ\n" + out + "expected:\n" + expected.dump() +
         "shown:\n" + got.dump();
}

// Whether the text shows on any row.
bool Shows(const EmulatedTerminal& s, std::string_view text) {
  for (int row = 1; row <= s.rows(); ++row)
    if (s.find(row, text) > 0) return true;
  return false;
}

// The screen a stop of the road is on, so that a road whose keys did nothing fails too.
enum class On { kMenu, kMenu3, kSelector, kPalette, kSavePrompt, kGallery };

bool Reached(On screen, const EmulatedTerminal& s) {
  switch (screen) {
    case On::kMenu:
      return ShowsMainMenu(s, '0');
    case On::kMenu3:
      return ShowsMainMenu(s, '3');
    case On::kSelector:
      return ShowsColourSelector(s);
    case On::kPalette:
      return ShowsPaletteSelector(s);
    case On::kSavePrompt:
      return Shows(s, "Save QZ3.CFG (Y/N/Oops)");
    case On::kGallery:
      return Shows(s, "QZ Color Gallery");
  }
  return false;
}

struct Step {
  const char* what;
  const char* keys;
  On on;
  bool paletteOnly = false;  // only where the display has palette registers
};

// main menu; 3; Enter; Right x3, Down x2; Enter; P, Down, Right, Esc; Esc to the save
// prompt; O; Esc; N; P to the gallery; Space x2.
constexpr Step kRoad[] = {
    {"the main menu", "", On::kMenu},
    {"3: QZ3.CFG", "3", On::kMenu3},
    {"Enter: the colour selector", "\r", On::kSelector},
    {"Right", "\x1b[C", On::kSelector},
    {"Right", "\x1b[C", On::kSelector},
    {"Right", "\x1b[C", On::kSelector},
    {"Down", "\x1b[B", On::kSelector},
    {"Down", "\x1b[B", On::kSelector},
    {"Enter: the next element", "\r", On::kSelector},
    {"P: the palette selector", "p", On::kPalette, true},
    {"Down in the palette selector", "\x1b[B", On::kPalette, true},
    {"Right in the palette selector", "\x1b[C", On::kPalette, true},
    {"Esc: back to the colour selector", "\x1b", On::kSelector, true},
    {"Esc: the save prompt", "\x1b", On::kSavePrompt},
    {"O: back to the colour selector", "o", On::kSelector},
    {"Esc: the save prompt", "\x1b", On::kSavePrompt},
    {"N: the main menu", "n", On::kMenu3},
    {"P: the gallery", "p", On::kGallery},
    {"Space: the next scheme", " ", On::kGallery},
    {"Space: the next scheme", " ", On::kGallery},
};

class InMultiplexer : public ::testing::TestWithParam<Stack> {};

TEST_P(InMultiplexer, EveryStopOfTheRoadLooksAsItDoesWithoutTheMultiplexer) {
  const Stack& stack = GetParam();
  const char* binary = stack.kind == Kind::kTmux     ? "tmux"
                       : stack.kind == Kind::kScreen ? "screen"
                                                     : "mosh-server";
  if (!OnPath(binary)) GTEST_SKIP() << binary << " is not installed";
  if (stack.kind == Kind::kMosh && !OnPath("mosh-client"))
    GTEST_SKIP() << "mosh-client is not installed";

  // The road without the multiplexer, in an environment that says the program is inside
  // it (TMUX naming a server that is not there, STY), so that it decides as it does inside;
  // nothing says a program is inside mosh.
  TempDir workDirectory;
  PtyOptions direct = PtyOptions::Sized(stack.columns, stack.rows);
  direct.environment = {{"TERM", stack.term}, {"LANG", stack.lang}};
  if (stack.kind == Kind::kTmux) {
    direct.environment.emplace_back("TMUX", workDirectory.str() + "/no-server,1,0");
  } else if (stack.kind == Kind::kScreen) {
    direct.environment.emplace_back("STY", "1.reference");
  }
  PtySession reference(direct);
  Multiplexer multiplexer(stack, workDirectory.path());
  PtyOptions wrapped = multiplexer.options();
  wrapped.directory = workDirectory.str();
  PtySession inside(wrapped);

  // Without COLORTERM the entries of 256 colours give a display with palette registers;
  // with screen's 8 colours (shown as 16) there are none, and P only beeps.
  const bool palette = std::string_view(stack.term).ends_with("256color");
  for (const Step& step : kRoad) {
    if (step.paletteOnly && !palette) continue;
    SCOPED_TRACE(step.what);
    // Inside GNU screen the program leaves the mouse off, so screen passes a lone Esc on
    // after its maptimeout.
    const std::string_view keys = step.keys;
    if (!keys.empty()) {
      reference.type(keys);
      inside.type(keys);
    }
    ASSERT_TRUE(reference.waitIdle(kStopTimeout)) << reference.screen().dump();
    const EmulatedTerminal& expected = reference.screen();
    ASSERT_TRUE(Reached(step.on, expected)) << expected.dump();
    const bool alike = inside.waitFor(
        [&](const EmulatedTerminal& shown) { return LookAlike(expected, shown); }, kStopTimeout);
    ASSERT_TRUE(alike) << Differences(expected, inside.screen());
  }
}

std::string StackName(const ::testing::TestParamInfo<Stack>& info) {
  const Stack& s = info.param;
  const char* kind = s.kind == Kind::kTmux     ? "tmux_"
                     : s.kind == Kind::kScreen ? "screen_"
                                               : "mosh_";
  std::string name = std::string(kind) + s.term + "_" + s.lang +
                     (*s.colourTerm != '\0' ? std::string("_") + s.colourTerm : "");
  if (s.columns != 80 || s.rows != 25)
    name += "_" + std::to_string(s.columns) + "x" + std::to_string(s.rows);
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

// The notice of a too small window advises turning tmux's status line off only while
// that line is on, as tmux itself says.
TEST(InTmux, TheNoticeAdvisesTurningTheStatusLineOffOnlyWhileItIsOn) {
  if (!OnPath("tmux")) GTEST_SKIP() << "tmux is not installed";
  Stack stack{Kind::kTmux, "tmux-256color", "tmux-256color"};
  stack.statusLine = true;
  TempDir workDirectory;
  Multiplexer multiplexer(stack, workDirectory.path());
  PtyOptions options = multiplexer.options();
  options.directory = workDirectory.str();
  PtySession session(options);
  const auto notice = [&](std::string_view size, bool advice) {
    return session.waitFor(
        [&](const EmulatedTerminal& s) {
          return Shows(s, std::string("Terminal too small: ") + std::string(size)) &&
                 Shows(s, "tmux set status off") == advice &&
                 Shows(s, "tmux's status line takes a row:") == advice;
        },
        kStopTimeout);
  };
  // The status line takes the 25th row of the window.
  ASSERT_TRUE(notice("80 x 24", true)) << session.screen().dump();
  session.resize(80, 24);
  ASSERT_TRUE(notice("80 x 23", true)) << session.screen().dump();
  // Without it the pane has all the window's 24 rows, still too few, and turning the
  // line off would not help.
  multiplexer.tmux({"set", "-g", "status", "off"});
  ASSERT_TRUE(notice("80 x 24", false)) << session.screen().dump();
  session.resize(80, 25);
  ASSERT_TRUE(session.waitFor([](const EmulatedTerminal& s) { return Shows(s, "Select Option"); },
                              kStopTimeout))
      << session.screen().dump();
}

// Both mouse buttons pressed together, as the outer terminal reports them (left down,
// right down, right up, left up), reach the program through tmux as the left press and
// the right release only; in the colour selector they are still both buttons, which is
// Esc: the save prompt.
TEST(InTmux, BothMouseButtonsTogetherAreBothButtonsThroughTmux) {
  if (!OnPath("tmux")) GTEST_SKIP() << "tmux is not installed";
  const Stack stack{Kind::kTmux, "tmux-256color", "tmux-256color"};
  TempDir workDirectory;
  Multiplexer multiplexer(stack, workDirectory.path());
  PtyOptions options = multiplexer.options();
  options.directory = workDirectory.str();
  PtySession session(options);
  ASSERT_TRUE(session.waitFor([](const EmulatedTerminal& s) { return ShowsMainMenu(s, '0'); },
                              kStopTimeout))
      << session.screen().dump();
  session.type("3");
  ASSERT_TRUE(session.waitFor([](const EmulatedTerminal& s) { return ShowsMainMenu(s, '3'); },
                              kStopTimeout))
      << session.screen().dump();
  session.type("\r");
  ASSERT_TRUE(session.waitFor(ShowsColourSelector, kStopTimeout)) << session.screen().dump();
  ASSERT_NE(session.screen().mouseMode(), 0) << "tmux asks the outer terminal for the mouse";
  session.type("\x1b[<0;40;12M\x1b[<2;40;12M\x1b[<2;40;12m\x1b[<0;40;12m");
  EXPECT_TRUE(session.waitFor(
      [](const EmulatedTerminal& s) { return Shows(s, "Save QZ3.CFG (Y/N/Oops)"); }, kStopTimeout))
      << session.screen().dump();
}

constexpr Kind kTmux = Kind::kTmux;
constexpr Kind kScreen = Kind::kScreen;
constexpr Kind kMosh = Kind::kMosh;

// A window larger than the screen: the margin beyond it is erased or written black.
Stack Larger(Stack s) {
  s.columns = 100;
  s.rows = 30;
  return s;
}

Stack WithColourTerm(Stack s, const char* colourTerm) {
  s.colourTerm = colourTerm;
  return s;
}

const Stack kStacks[] = {
    {kTmux, "xterm-256color", "xterm-256color"},
    {kTmux, "tmux-256color", "tmux-256color"},
    {kTmux, "screen-256color", "screen-256color"},
    {kTmux, "screen", "screen"},
    {kTmux, "xterm-256color", "xterm-256color", "C"},
    {kTmux, "screen", "screen", "C"},
    Larger({kTmux, "xterm-256color", "xterm-256color"}),
    Larger({kTmux, "tmux-256color", "tmux-256color"}),
    {kScreen, "xterm-256color", "xterm-256color"},
    {kScreen, "screen", "screen.xterm-256color"},
    {kScreen, "screen", "screen"},
    {kScreen, "xterm-256color", "xterm-256color", "C"},
    {kScreen, "screen", "screen", "C"},
    WithColourTerm({kScreen, "xterm-256color", "xterm-256color"}, "truecolor"),
    WithColourTerm({kTmux, "tmux-256color", "tmux-256color"}, "truecolor"),
    Larger({kScreen, "xterm-256color", "xterm-256color"}),
    // mosh's server keeps a screen without REP, answers the cursor's position itself and
    // gives the program TERM=xterm-256color, whose entry names REP.
    {kMosh, "256", "xterm-256color"},
    {kMosh, "8", "xterm"},
};

INSTANTIATE_TEST_SUITE_P(Stacks, InMultiplexer, ::testing::ValuesIn(kStacks), StackName);

// Whether any cell's colour came as a 24-bit one rather than one of the indexed colours.
bool AnyDirectColour(const EmulatedTerminal& s) {
  for (int row = 1; row <= s.rows(); ++row) {
    for (int column = 1; column <= s.columns(); ++column) {
      const ScreenCell c = s.cell(row, column);
      if ((!c.fg.isDefault && !c.fg.indexed) || (!c.bg.isDefault && !c.bg.indexed)) return true;
    }
  }
  return false;
}

// The outer terminal's COLORTERM reaches the program inside tmux either way; tmux passes
// 24-bit colour on only where its client has the RGB feature, and turns it into one of 256
// colours elsewhere. So inside tmux the program draws in 24-bit colour where tmux says its
// client has the feature, and chooses among the 256 itself where not: the screen is then
// what the program draws at that depth in the emulated terminal itself. What the program
// itself sent is read from the record of `script`, which it runs under inside tmux (tmux
// passes on the colours it was given as its client takes them, so the outer terminal
// alone cannot tell).
TEST(InTmux, TwentyFourBitColourOnlyWhereTmuxPassesItOn) {
  if (!OnPath("tmux")) GTEST_SKIP() << "tmux is not installed";
  for (const bool rgb : {false, true}) {
    SCOPED_TRACE(rgb ? "the outer terminal with RGB" : "the outer terminal without RGB");
    Stack stack = WithColourTerm({kTmux, "tmux-256color", "tmux-256color"}, "truecolor");
    stack.outerRgb = rgb;
    TempDir workDirectory;
    Multiplexer multiplexer(stack, workDirectory.path());
    PtyOptions wrapped = multiplexer.options();
    wrapped.directory = workDirectory.str();
    wrapped.wrapper.insert(wrapped.wrapper.end(), {"script", "-q", "-f", "-c"});
    PtySession inside(wrapped);
    // The same entry outside tmux decides by COLORTERM alone.
    PtyOptions direct = PtyOptions::Sized(stack.columns, stack.rows);
    direct.environment = {{"TERM", stack.term}, {"LANG", stack.lang}};
    if (rgb) direct.environment.emplace_back("COLORTERM", "truecolor");
    direct.directory = workDirectory.str();
    PtySession reference(direct);
    ASSERT_TRUE(
        reference.waitFor([](const EmulatedTerminal& s) { return ShowsMainMenu(s); }, kStopTimeout))
        << reference.screen().dump();
    ASSERT_TRUE(reference.waitIdle(kStopTimeout));
    const EmulatedTerminal& expected = reference.screen();
    ASSERT_EQ(AnyDirectColour(expected), rgb);
    const bool alike = inside.waitFor(
        [&](const EmulatedTerminal& shown) { return LookAlike(expected, shown); }, kStopTimeout);
    ASSERT_TRUE(alike) << Differences(expected, inside.screen());
    EXPECT_EQ(AnyDirectColour(inside.screen()), rgb);
    const std::string sent = workDirectory.read("typescript");
    EXPECT_EQ(sent.find("48;2;") != std::string::npos, rgb);
    EXPECT_EQ(sent.find("48;5;") != std::string::npos, !rgb);
    // The program ends, and with it script and the pane: script outlives tmux's hang-up.
    inside.type("q");
    EXPECT_TRUE(inside.waitExit().has_value());
  }
}

}  // namespace
}  // namespace zz::e2e
