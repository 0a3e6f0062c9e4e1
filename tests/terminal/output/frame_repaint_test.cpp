// Frames drawn one after another show, after every frame, exactly what a whole repaint of
// the same screen shows: in each glyph set and colour depth, random screens biased towards
// the cells that look alike in some sets and not in others (blanks, full blocks, frame
// lines, letters that are also line-drawing codes) and towards changes of the character
// alone or of the attribute alone. On the Linux console (its SGR and its palette code
// modelled in front of the emulator) they show, colour for colour, what a whole repaint
// shows on a terminal of the xterm family.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "support/linux_console.h"
#include "support/seen_screen.h"
#include "support/vterm_screen.h"
#include "terminal/output/frame_renderer.h"
#include "terminal/output/palette_codes.h"

namespace zz::terminal {
namespace {

using testing::EmulatedTerminal;
using testing::FirstSeenDifference;
using testing::LinuxConsole;

testing::ScreenCells Seen(const EmulatedTerminal& term) {
  return testing::CellsOf(term, pc::kRows, pc::kColumns);
}

// xterm's alternate character set, as its terminfo entry gives it.
constexpr const char* kXtermAcsc = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";

enum class Chars { kUnicode, kAsciiWithLines, kAsciiOnly };

struct Case {
  const char* name;
  Chars chars;
  ColourDepth depth;
  bool blinkLightsBackground = false;
  // Off: a terminal without rep, ech and bce.
  bool terminalHelps = true;
  // The terminal's own colours set from the palette registers.
  TerminalPalette palette = TerminalPalette::kNone;
  // Drawn on the Linux console (in VGA text mode or on a framebuffer) with its rules,
  // and compared with a terminal of the xterm family.
  enum class Console { kNone, kVgaText, kFramebuffer } console = Console::kNone;
};

OutputRules RulesOf(const Case& c) {
  OutputRules rules = OutputRules::OfDepth(c.depth);
  rules.blinkLightsBackground = c.blinkLightsBackground;
  rules.palette = c.palette;
  if (c.console != Case::Console::kNone) {
    rules.blinkLightsBackground = true;
    rules.brightInkIsBold = true;
    rules.paletteSparesDrawnCells = c.palette == TerminalPalette::kConsole;
  }
  if (c.chars != Chars::kUnicode) {
    rules.unicode = false;
    if (c.chars == Chars::kAsciiWithLines) {
      rules.alternateChars = kXtermAcsc;
      rules.enterAlternate = "\x1b(0";
      rules.leaveAlternate = "\x1b(B";
    }
  }
  if (!c.terminalHelps) {
    rules.repeat = false;
    rules.eraseCharacters = false;
    rules.backColourErase = false;
  }
  return rules;
}

// The screen drawn whole by a renderer of its own on a terminal of its own.
void Repaint(const OutputRules& rules, const pc::Video& v, EmulatedTerminal& term) {
  FrameRenderer whole(rules);
  std::string out;
  whole.render(v, out);
  term.write(out);
}

// The terminal a case draws on frame by frame: the emulator, or the Linux console in
// front of it.
class DrawnOn {
 public:
  explicit DrawnOn(Case::Console console) {
    if (console == Case::Console::kNone) {
      term_.emplace(pc::kColumns, pc::kRows);
    } else {
      console_.emplace(pc::kColumns, pc::kRows,
                       console == Case::Console::kVgaText ? LinuxConsole::Display::kVgaText
                                                          : LinuxConsole::Display::kFramebuffer);
    }
  }
  void write(std::string_view bytes) {
    if (console_) {
      console_->write(bytes);
    } else {
      term_->write(bytes);
    }
  }
  const EmulatedTerminal& screen() const { return console_ ? console_->screen() : *term_; }
  std::string notModelled() const { return console_ ? console_->notModelled() : ""; }

 private:
  std::optional<EmulatedTerminal> term_;
  std::optional<LinuxConsole> console_;
};

// What the console's frames must show: the screen drawn whole on a terminal of the xterm
// family with the same characters and helps (its palette set from the registers where the
// console's is, else the console's own colours), as the console shows blinking cells.
testing::ScreenCells XtermWouldShow(const Case& c, const pc::Video& v) {
  Case xterm = c;
  xterm.console = Case::Console::kNone;
  xterm.blinkLightsBackground = false;
  if (c.palette == TerminalPalette::kConsole) xterm.palette = TerminalPalette::kXterm;
  EmulatedTerminal term(pc::kColumns, pc::kRows);
  if (xterm.palette == TerminalPalette::kNone) {
    std::string own;
    int index = 0;
    for (const auto& colour : testing::ConsoleOwnColours())
      AppendPaletteColour(own, TerminalPalette::kXterm, index++, {colour.r, colour.g, colour.b});
    term.write(own);
  }
  Repaint(RulesOf(xterm), v, term);
  return testing::BlinkAsBrightGround(Seen(term), term.palette());
}

// Random screens, changed a little or a lot from one frame to the next.
class ScreenChanges {
 public:
  explicit ScreenChanges(unsigned seed) : random_(seed) {
    // A few attributes that most cells share, as on the program's screens; one of them
    // with its ink the colour of its ground, one blinking or bright-backed.
    for (auto& a : attributes_) a = static_cast<std::uint8_t>(random_());
    attributes_[0] = 0x11;
    attributes_[1] |= 0x80;
  }

  void change(pc::Video& v, int frame) {
    const int steps = frame == 0 ? 400 : 1 + static_cast<int>(random_() % 12);
    for (int k = 0; k < steps; ++k) step(v);
    if (random_() % 6 == 0) v.palette[random_() % 16] = static_cast<std::uint8_t>(random_() % 64);
    if (random_() % 8 == 0) v.blink = !v.blink;
    // A screen saved and put back, as around the palette selector.
    if (random_() % 10 == 0) saved_ = v.cells;
    if (random_() % 10 == 0) v.cells = saved_;
  }

 private:
  std::uint8_t character() {
    // Blanks, the full block, frame lines and shades, a half block, triangles, the
    // letters that are also line-drawing codes, and anything.
    static constexpr std::uint8_t kPool[] = {' ', 0,   255, 219, 219, 219, 196, 205, 179, 186,
                                             201, 187, 176, 177, 178, 220, 16,  17,  'q', 'x',
                                             'l', 'a', 'Q', 'Z', '-', '|', '+', '>'};
    if (random_() % 8 == 0) return static_cast<std::uint8_t>(random_());
    return kPool[random_() % std::size(kPool)];
  }
  std::uint8_t attribute() {
    if (random_() % 8 == 0) return static_cast<std::uint8_t>(random_());
    return attributes_[random_() % attributes_.size()];
  }

  // One change of a run of cells along a row: characters and attributes both, the
  // character alone, the attribute alone, or full blocks and blanks swapped.
  void step(pc::Video& v) {
    const auto start = static_cast<int>(random_() % pc::kCellCount);
    const int length = random_() % 3 == 0 ? 1 : 1 + static_cast<int>(random_() % 30);
    const std::uint8_t ch = character();
    const std::uint8_t attr = attribute();
    const auto how = random_() % 4;
    for (int i = start; i < start + length && i < pc::kCellCount; ++i) {
      pc::Cell& cell = v.cells[static_cast<std::size_t>(i)];
      switch (how) {
        case 0:
          cell = {ch, attr};
          break;
        case 1:
          cell.ch = ch;
          break;
        case 2:
          cell.attr = attr;
          break;
        default:
          cell.ch = cell.ch == 219 ? std::uint8_t{' '} : std::uint8_t{219};
          break;
      }
    }
  }

  std::mt19937 random_;
  std::array<std::uint8_t, 6> attributes_{};
  pc::CellMemory saved_{};
};

TEST(FrameUpdates, ShowWhatAWholeRepaintShows) {
  const Case kCases[] = {
      {"Unicode, 24-bit", Chars::kUnicode, ColourDepth::kTrueColour},
      {"Unicode, 256", Chars::kUnicode, ColourDepth::k256},
      {"Unicode, 16", Chars::kUnicode, ColourDepth::k16},
      {"Unicode, 8", Chars::kUnicode, ColourDepth::k8},
      {"Unicode, monochrome", Chars::kUnicode, ColourDepth::kMonochrome},
      {"Unicode, console", Chars::kUnicode, ColourDepth::k16, true, true, TerminalPalette::kNone,
       Case::Console::kVgaText},
      {"line drawing, 24-bit", Chars::kAsciiWithLines, ColourDepth::kTrueColour},
      {"line drawing, 256", Chars::kAsciiWithLines, ColourDepth::k256},
      {"line drawing, 16", Chars::kAsciiWithLines, ColourDepth::k16},
      {"line drawing, 8", Chars::kAsciiWithLines, ColourDepth::k8},
      {"line drawing, monochrome", Chars::kAsciiWithLines, ColourDepth::kMonochrome},
      {"line drawing, console", Chars::kAsciiWithLines, ColourDepth::k16, true, true,
       TerminalPalette::kNone, Case::Console::kFramebuffer},
      {"Unicode, console in VGA text mode, its palette", Chars::kUnicode, ColourDepth::k16, true,
       true, TerminalPalette::kConsole, Case::Console::kVgaText},
      {"Unicode, console on a framebuffer, its palette", Chars::kUnicode, ColourDepth::k16, true,
       true, TerminalPalette::kConsole, Case::Console::kFramebuffer},
      {"line drawing, console on a framebuffer, its palette", Chars::kAsciiWithLines,
       ColourDepth::k16, true, true, TerminalPalette::kConsole, Case::Console::kFramebuffer},
      {"ASCII alone, 256", Chars::kAsciiOnly, ColourDepth::k256},
      {"Unicode, the terminal's palette", Chars::kUnicode, ColourDepth::k16, false, true,
       TerminalPalette::kXterm},
      {"line drawing, the terminal's palette, no rep, ech or bce", Chars::kAsciiWithLines,
       ColourDepth::k16, false, false, TerminalPalette::kXterm},
      {"Unicode, 256, no rep, ech or bce", Chars::kUnicode, ColourDepth::k256, false, false},
      {"line drawing, 16, no rep, ech or bce", Chars::kAsciiWithLines, ColourDepth::k16, false,
       false},
  };
  constexpr int kFrames = 150;
  unsigned seed = 1500;
  for (const Case& c : kCases) {
    ++seed;
    SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
    const OutputRules rules = RulesOf(c);
    FrameRenderer renderer(rules);
    DrawnOn term(c.console);
    ScreenChanges changes(seed);
    pc::Video v;
    for (int frame = 0; frame < kFrames; ++frame) {
      const pc::Video before = v;
      changes.change(v, frame);
      std::string out;
      renderer.render(v, out);
      term.write(out);
      std::optional<testing::CellDifference> difference;
      if (c.console == Case::Console::kNone) {
        EmulatedTerminal repainted(pc::kColumns, pc::kRows);
        Repaint(rules, v, repainted);
        difference = FirstSeenDifference(Seen(term.screen()), Seen(repainted));
      } else {
        difference = FirstSeenDifference(Seen(term.screen()), XtermWouldShow(c, v),
                                         testing::ColourMatch::kRgb);
      }
      EXPECT_EQ(term.notModelled(), "");
      if (!difference) continue;
      const auto at = static_cast<std::size_t>(pc::CellIndex(difference->row, difference->column));
      ADD_FAILURE() << "frame " << frame << ", " << difference->what
                    << " (drawn frame by frame against repainted whole"
                    << (c.console == Case::Console::kNone ? "" : " on xterm")
                    << "); the cell holds byte " << int{v.cells[at].ch} << " attribute "
                    << int{v.cells[at].attr} << ", before this frame byte "
                    << int{before.cells[at].ch} << " attribute " << int{before.cells[at].attr}
                    << "; blinking " << (v.blink ? "on" : "off");
      break;
    }
  }
}

// Where no Unicode is sent, a full block is a blank in its ink's colour: a bar of them
// that becomes blanks in the same attribute takes the attribute's ground again.
TEST(FrameUpdates, FullBlocksSentAsBlanksGiveWayToBlanksOfTheSameAttribute) {
  Case ascii{"line drawing", Chars::kAsciiWithLines, ColourDepth::k256};
  for (const ColourDepth depth :
       {ColourDepth::kTrueColour, ColourDepth::k256, ColourDepth::k16, ColourDepth::kMonochrome}) {
    SCOPED_TRACE(static_cast<int>(depth));
    ascii.depth = depth;
    const OutputRules rules = RulesOf(ascii);
    FrameRenderer renderer(rules);
    EmulatedTerminal term(pc::kColumns, pc::kRows);
    pc::Video v;
    for (auto& cell : v.cells) cell = {' ', 0x1E};  // yellow on blue
    for (int c = 13; c <= 32; ++c) v.cells[static_cast<std::size_t>(pc::CellIndex(5, c))].ch = 219;
    std::string out;
    renderer.render(v, out);
    term.write(out);
    for (int c = 13; c <= 32; ++c) v.cells[static_cast<std::size_t>(pc::CellIndex(5, c))].ch = ' ';
    out.clear();
    renderer.render(v, out);
    term.write(out);
    EmulatedTerminal repainted(pc::kColumns, pc::kRows);
    Repaint(rules, v, repainted);
    const auto difference = FirstSeenDifference(Seen(term), Seen(repainted));
    if (difference) ADD_FAILURE() << difference->what;
  }
}

// A run repeated up to the column before the last, then another character in the last
// column: libvterm, the terminal of Vim and Neovim, would wrap that character.
TEST(FrameUpdates, ARepeatBeforeTheLastColumnLeavesItsCharacterInPlace) {
  const OutputRules rules = OutputRules::OfDepth(ColourDepth::kTrueColour);
  FrameRenderer renderer(rules);
  EmulatedTerminal term(pc::kColumns, pc::kRows);
  pc::Video v;
  for (auto& cell : v.cells) cell = {' ', 0x17};
  std::string out;
  renderer.render(v, out);
  term.write(out);
  for (int c = 60; c <= 79; ++c) v.cells[static_cast<std::size_t>(pc::CellIndex(3, c))].ch = '=';
  v.cells[static_cast<std::size_t>(pc::CellIndex(3, 80))].ch = '|';
  out.clear();
  renderer.render(v, out);
  term.write(out);
  EXPECT_NE(out.find("\x1b[19b"), std::string::npos) << "the run is repeated";
  EXPECT_EQ(term.text(3, 60, 21), "====================|");
  EXPECT_EQ(term.text(4, 1, 1), " ");
}

}  // namespace
}  // namespace zz::terminal
