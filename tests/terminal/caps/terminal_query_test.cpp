/*
 * Feeds canned terminal replies to the functions that read them and checks both what each reads
 * and what DecideCapabilities makes of it, with no terminal opened. StartupQuery's text is checked
 * as well, since its probes and the replies belong together: the colour 1,2,3 it sets and the rows
 * 2 and 3 it writes to are what the reply tables look for. Answers travel from a reply string
 * through a reader into TerminalFacts and from there into Capabilities. Most tests are tables
 * whose rows carry a description, which is printed on failure to tell which row broke.
 */
#include "terminal/caps/terminal_query.h"

#include <gtest/gtest.h>

#include "terminal/caps/capabilities.h"

namespace zz::terminal {
namespace {

TEST(TerminalQuery, TheAnswersTellWhetherTheTerminalShowsDirectColour) {
  // A primary device attributes reply (ESC [ ? ... c). It contains numbers such as 1, 2 and 22,
  // which must not be taken for parts of a colour.
  const std::string kAttributes = "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";
  // The two flags are independent: a reply can be complete and still say no to direct colour, as
  // when the request is refused.
  struct Case {
    const char* what;
    std::string replies;
    bool direct;
    bool complete;
  };
  // Direct colour needs the very background that was set to come back, as 48, 2 and then 1, 2, 3.
  // In 48:2::1:2:3 the empty field is the colour space, so the numbers sit one place further on
  // than in 48:2:1:2:3. A terminal that answers 48;5;16 has swapped the colour for a palette
  // entry, which means no.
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
    EXPECT_EQ(HoldsDeviceAttributes(c.replies), c.complete) << c.what;
    // None of these replies holds a report for mode 2026, so a pen report or the attributes alone
    // must not switch synchronized output on.
    EXPECT_FALSE(AnswersSynchronizedOutput(c.replies)) << c.what;
  }
}

// The number after 2026 is the mode's state. 1, 2 and 3 mean the terminal knows the mode and can
// have it on; 0 means it does not know it and 4 that it stays off. So 2, although it says "reset",
// counts as support.
TEST(TerminalQuery, TheModeReportTellsWhetherFramesMayBeBracketed) {
  const std::string kAttributes = "\x1b[?62;22c";
  struct Case {
    const char* what;
    std::string replies;
    bool synchronized;
  };
  const Case kCases[] = {
      {"reset", "\x1b[?2026;2$y" + kAttributes, true},
      {"set", "\x1b[?2026;1$y" + kAttributes, true},
      {"always set", "\x1b[?2026;3$y" + kAttributes, true},
      {"not recognized (xterm)", "\x1b[?2026;0$y" + kAttributes, false},
      {"always reset", "\x1b[?2026;4$y" + kAttributes, false},
      {"another mode", "\x1b[?2027;2$y" + kAttributes, false},
      {"no report (tmux, screen, st)", kAttributes, false},
      {"after the pen report", "\x1bP1$r0m\x1b\\\x1b[?2026;2$y" + kAttributes, true},
      {"cut off", "\x1b[?2026;2$", false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(AnswersSynchronizedOutput(c.replies), c.synchronized) << c.what;
    // The same answer is carried on through the facts, so a row also fails if the decision drops
    // or inverts what the reader found.
    TerminalFacts f;
    f.term = "xterm-256color";
    f.answeredSynchronizedOutput = AnswersSynchronizedOutput(c.replies);
    EXPECT_EQ(DecideCapabilities(f).output.synchronizedOutput, c.synchronized) << c.what;
  }
}

// The colours the terminal reports are what it gets back at the end; nothing else in a
// reply reaches what is sent back.
TEST(TerminalQuery, ThePaletteReportsAreWhatIsGivenBack) {
  // Some rows below leave the attributes out, so a complete palette report has to count without
  // them.
  const std::string kAttributes = "\x1b[?62;22c";
  struct Case {
    const char* what;
    std::string replies;
    std::string codes;
  };
  // The reset of the colours that were not reported: all but 1, all but 0 and 15.
  const std::string kAllBut1 = "\x1b]104;0;2;3;4;5;6;7;8;9;10;11;12;13;14;15\a";
  // The indices in an OSC 104 code are those to reset. A reported colour has to be missing from
  // the list, as its own code follows.
  const std::string kAllBut0And15 = "\x1b]104;1;2;3;4;5;6;7;8;9;10;11;12;13;14\a";
  std::string all;
  // Built in index order and ended by BEL, the form in which codes are given back, so for sixteen
  // reports the expected output equals the input.
  for (int n = 0; n < 16; ++n) all += "\x1b]4;" + std::to_string(n) + ";rgb:12/34/56\a";
  // The expected text is the reset first, then one code for each reported colour, ended by BEL
  // whichever way the report ended. With aa and then bb reported for colour 1, only aa is given
  // back. When no report is usable the result is empty, without even the reset.
  const Case kCases[] = {
      {"xterm, ended by ST", "\x1b]4;1;rgb:cdcd/0000/0000\x1b\\" + kAttributes,
       kAllBut1 + "\x1b]4;1;rgb:cdcd/0000/0000\a"},
      {"ended by BEL", "\x1b]4;1;rgb:aa/00/00\a" + kAttributes,
       kAllBut1 + "\x1b]4;1;rgb:aa/00/00\a"},
      {"rxvt-unicode's lone Esc", "\x1b]4;1;rgb:cdcd/0000/0000\x1b\x1b[?2026;0$y" + kAttributes,
       kAllBut1 + "\x1b]4;1;rgb:cdcd/0000/0000\a"},
      {"several", "\x1b]4;0;rgb:00/00/00\a\x1b]4;15;rgb:ff/ff/ff\a",
       kAllBut0And15 + "\x1b]4;0;rgb:00/00/00\a\x1b]4;15;rgb:ff/ff/ff\a"},
      {"all sixteen: nothing reset", all + kAttributes, all},
      {"reported twice: given back once, as first reported",
       "\x1b]4;1;rgb:aa/00/00\a\x1b]4;1;rgb:bb/00/00\a" + kAttributes,
       kAllBut1 + "\x1b]4;1;rgb:aa/00/00\a"},
      {"cut off", "\x1b]4;1;rgb:cdcd/00", ""},
      {"a colour beyond the sixteen", "\x1b]4;16;rgb:00/00/00\a", ""},
      {"a colour that could end the code", "\x1b]4;1;rgb:00/00/00;2;?\a", ""},
      {"attributes only", kAttributes, ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(OwnPaletteCodes(c.replies), c.codes) << c.what;
}

// Follows the facts through two steps: DecideCapabilities picks the palette, then DisplayFor picks
// the display from colour depth and palette.
TEST(TerminalQuery, ThePaletteDecidesTheDisplay) {
  struct Case {
    const char* what;
    std::string term;
    bool answered;
    bool console;
    bool tmux;
    bool direct;
    TerminalPalette palette;
    pc::Display display;
  };
  // A reported palette is not used inside tmux, and the console palette needs both TERM=linux and
  // the console itself: either one alone gives kNone and Cga. With direct colour the palette is
  // kNone too, yet the display is VgaColour, because the depth decides.
  const Case kCases[] = {
      {"xterm that reports its palette", "xterm", true, false, false, false,
       TerminalPalette::kXterm, pc::Display::VgaColour},
      {"xterm that does not", "xterm", false, false, false, false, TerminalPalette::kNone,
       pc::Display::Cga},
      {"24-bit colour draws the registers itself", "xterm", true, false, false, true,
       TerminalPalette::kNone, pc::Display::VgaColour},
      {"inside tmux", "xterm", true, false, true, false, TerminalPalette::kNone, pc::Display::Cga},
      {"the Linux console", "linux", false, true, false, false, TerminalPalette::kConsole,
       pc::Display::VgaColour},
      {"TERM=linux elsewhere", "linux", false, false, false, false, TerminalPalette::kNone,
       pc::Display::Cga},
      {"another entry on the console", "vt220", false, true, false, false, TerminalPalette::kNone,
       pc::Display::Cga},
  };
  for (const auto& c : kCases) {
    TerminalFacts f;
    f.term = c.term;
    // The same low count in every row, so the results differ only through the fields a row sets.
    f.colours = 8;
    if (c.answered) f.ownPaletteCodes = "\x1b]4;1;rgb:cdcd/0000/0000\a";
    f.linuxConsole = c.console;
    f.tmux = c.tmux;
    f.answeredDirectColour = c.direct;
    const Capabilities caps = DecideCapabilities(f);
    EXPECT_EQ(caps.output.palette, c.palette) << c.what;
    EXPECT_EQ(DisplayFor(caps.depth, caps.output.palette), c.display) << c.what;
  }
}

TEST(TerminalQuery, TheQueryAsksForTheModeAndTheRepeatAlwaysAndForColourWhenWorthIt) {
  // Goes to row 2, column 1, writes x, asks for four repeats (REP) and then for the cursor
  // position. A terminal that repeats fills columns 1 to 5 and reports column 6.
  const std::string ascii = "\x1b[2;1Hx\x1b[4b\x1b[6n";
  // The same probe on row 3, so that the row in a position report tells which probe it answers.
  const std::string lineDrawing = "\x1b[3;1H\u2500\x1b[4b\x1b[6n";
  for (const bool colour : {false, true}) {
    for (const bool unicode : {false, true}) {
      const std::string q = StartupQuery(colour, unicode);
      SCOPED_TRACE(q);
      // The device attributes come last: their answer ends the wait.
      EXPECT_TRUE(q.ends_with("\x1b[c"));
      EXPECT_NE(q.find("\x1b[?2026$p"), std::string::npos);
      EXPECT_NE(q.find(ascii), std::string::npos);
      // A line-drawing glyph only where UTF-8 may be sent.
      EXPECT_EQ(q.find(lineDrawing) != std::string::npos, unicode);
      // The pen report and the palette questions are sent only when colour is asked for, and must
      // be absent otherwise.
      EXPECT_EQ(q.find("\x1bP$qm") != std::string::npos, colour);
      EXPECT_EQ(q.find("\x1b]4;") != std::string::npos, colour);
    }
  }
  for (int n = 0; n < 16; ++n) {
    const std::string ask = "\x1b]4;" + std::to_string(n) + ";?\a";
    EXPECT_NE(StartupQuery(true, true).find(ask), std::string::npos) << n;
  }
  // The order matters: the background is set, the pen is asked for while it holds that colour, and
  // the reset then keeps the colour from staying on.
  EXPECT_NE(StartupQuery(true, true).find("\x1b[48;2;1;2;3m\x1bP$qm\x1b\\\x1b[0m"),
            std::string::npos);
}

// The probes write a glyph at the start of rows 2 and 3 and repeat it four times; the
// cursor's position reports tell how far it went.
TEST(TerminalQuery, ThePositionReportsTellWhetherTheTerminalRepeats) {
  const std::string kAttributes = "\x1b[?62;22c";
  struct Case {
    const char* what;
    std::string replies;
    bool ascii;
    bool lineDrawing;
  };
  // The column counts what was printed. Four repeats give 1 + 1 + 4 = 6, a swallowed REP gives 2,
  // and a printed [4b gives 5. A wide glyph takes ten cells and ends at 11, which counts as no.
  // Narrow or one-row windows hold the cursor back, so their reports prove nothing and are read as
  // no.
  const Case kCases[] = {
      {"xterm: both repeated", "\x1b[2;6R\x1b[3;6R" + kAttributes, true, true},
      {"tmux 3.3: ASCII only", "\x1b[2;6R\x1b[3;2R" + kAttributes, true, false},
      {"mosh, GNU screen: REP swallowed", "\x1b[2;2R\x1b[3;2R" + kAttributes, false, false},
      {"the final byte printed", "\x1b[2;3R\x1b[3;3R" + kAttributes, false, false},
      {"the count and final byte printed", "\x1b[2;4R\x1b[3;4R" + kAttributes, false, false},
      {"ESC [ 4 b printed", "\x1b[2;5R\x1b[3;5R" + kAttributes, false, false},
      // A wide line-drawing glyph (an East Asian width setting) goes twice as far.
      {"a wide line-drawing glyph", "\x1b[2;6R\x1b[3;11R" + kAttributes, true, false},
      {"a window of five columns", "\x1b[2;5R\x1b[3;5R" + kAttributes, false, false},
      {"a window of one row", "\x1b[1;6R\x1b[1;6R" + kAttributes, false, false},
      {"column 60, not 6", "\x1b[2;60R" + kAttributes, false, false},
      {"no position reports", kAttributes, false, false},
      {"keys typed between the replies", "\x1b[2;6Rq\x1b[A\x1b[3;6R" + kAttributes, true, true},
      {"nothing", "", false, false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(AnswersRepeat(c.replies), c.ascii) << c.what;
    EXPECT_EQ(AnswersRepeatOfLineDrawing(c.replies), c.lineDrawing) << c.what;
  }
}

TEST(TerminalQuery, OnlyTheXtermFamilyCountingFewColoursIsAskedForColour) {
  const auto asks = [](std::string term, int colours, bool tmux = false) {
    TerminalFacts f;
    f.term = std::move(term);
    f.colours = colours;
    f.tmux = tmux;
    return DecideCapabilities(f).mayAskColour;
  };
  // Counts of 8 and 88 are low enough to be worth a question; the later rows keep 8 and change the
  // terminal name or add tmux.
  EXPECT_TRUE(asks("xterm", 8));
  EXPECT_TRUE(asks("rxvt-unicode", 88));
  EXPECT_FALSE(asks("xterm-256color", 256));
  EXPECT_FALSE(asks("xterm", 8, true));
  EXPECT_FALSE(asks("screen", 8));
  EXPECT_FALSE(asks("linux", 8));
  EXPECT_FALSE(asks("ansi", 8));
  // A direct colour answer outweighs the count: the entry says 8 colours, and the depth still
  // becomes true colour.
  TerminalFacts answered;
  answered.term = "xterm";
  answered.colours = 8;
  answered.answeredDirectColour = true;
  EXPECT_EQ(DecideCapabilities(answered).depth, ColourDepth::kTrueColour);
}

TEST(TerminalQuery, EveryNamedTerminalButTheConsoleIsAsked) {
  const auto asks = [](std::string term, bool console = false) {
    TerminalFacts f;
    f.term = std::move(term);
    // With this count xterm-256color is not asked for colour, but it must still be asked the
    // general questions that mayAsk stands for.
    f.colours = 256;
    f.linuxConsole = console;
    return DecideCapabilities(f).mayAsk;
  };
  EXPECT_TRUE(asks("xterm-256color"));
  EXPECT_TRUE(asks("tmux-256color"));
  EXPECT_TRUE(asks("screen"));
  EXPECT_TRUE(asks("vt100"));
  // The name linux alone rules the questions out, and so does the console flag under another name.
  EXPECT_FALSE(asks("linux"));
  EXPECT_FALSE(asks("xterm", true));
  EXPECT_FALSE(asks("dumb"));
  EXPECT_FALSE(asks(""));
}

}  // namespace
}  // namespace zz::terminal
