/*
 * Checks how a terminal's replies to a colour question are read and which terminals are asked it
 * at all. The first test gives reply strings to the two readers; the second sets TerminalFacts by
 * hand and looks at what DecideCapabilities makes of them.
 */
#include "terminal/colour_query.h"

#include <gtest/gtest.h>

#include "terminal/capabilities.h"

namespace zz::terminal {
namespace {

TEST(ColourQuery, TheAnswersTellWhetherTheTerminalShowsDirectColour) {
  const std::string kAttributes = "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";
  struct Case {
    const char* what;
    std::string replies;
    bool direct;
    bool complete;
  };
  // A yes needs a valid pen report (P1$r) whose background is exactly 1,2,3. Colons and semicolons
  // both count as separators, while 38, the foreground, does not count even with the right
  // numbers.
  const Case kCases[] = {
      {"xterm, colons and an empty colour space", "\x1bP1$r0;48:2::1:2:3m\x1b\\" + kAttributes,
       true, true},
      {"colons without a colour space", "\x1bP1$r48:2:1:2:3m\x1b\\" + kAttributes, true, true},
      {"semicolons", "\x1bP1$r0;48;2;1;2;3m\x1b\\" + kAttributes, true, true},
      {"the nearest of 256 colours", "\x1bP1$r0;48;5;16m\x1b\\" + kAttributes, false, true},
      {"another colour", "\x1bP1$r0;48;2;0;0;0m\x1b\\" + kAttributes, false, true},
      {"a foreground, not a background", "\x1bP1$r38;2;1;2;3m\x1b\\" + kAttributes, false, true},
      {"request refused", "\x1bP0$r\x1b\\" + kAttributes, false, true},
      {"no pen report, attributes only", kAttributes, false, true},
      {"keys typed meanwhile", "q5" + kAttributes + "y", false, true},
      {"a report cut off", "\x1bP1$r0;48:2::1:2", false, false},
      {"nothing", "", false, false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(AnswersDirectColour(c.replies), c.direct) << c.what;
    // The attributes are found among typed keys too, as in q5 before and y after them, but a
    // cut-off pen report is not complete.
    EXPECT_EQ(HoldsDeviceAttributes(c.replies), c.complete) << c.what;
  }
}

TEST(ColourQuery, OnlyTheXtermFamilyCountingFewColoursIsAsked) {
  // Only term, count and tmux are set, so the other facts keep their defaults.
  const auto asks = [](std::string term, int colours, bool tmux = false) {
    TerminalFacts f;
    f.term = std::move(term);
    f.colours = colours;
    f.tmux = tmux;
    return DecideCapabilities(f).mayAskColour;
  };
  EXPECT_TRUE(asks("xterm", 8));
  EXPECT_TRUE(asks("rxvt-unicode", 88));
  EXPECT_FALSE(asks("xterm-256color", 256));
  EXPECT_FALSE(asks("xterm", 8, true));
  EXPECT_FALSE(asks("screen", 8));
  EXPECT_FALSE(asks("linux", 8));
  EXPECT_FALSE(asks("ansi", 8));
  // Once the answer is in, it decides the depth in spite of the count of 8.
  TerminalFacts answered;
  answered.term = "xterm";
  answered.colours = 8;
  answered.answeredDirectColour = true;
  EXPECT_EQ(DecideCapabilities(answered).depth, ColourDepth::kTrueColour);
}

}  // namespace
}  // namespace zz::terminal
