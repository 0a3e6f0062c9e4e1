// Frames drawn one after another show, after every frame, exactly what a whole repaint of
// the same screen shows: in each glyph set and colour depth, with and without the
// terminal's helps (clearing in the present background, erasing and repeating characters),
// in a window of the screen's size and in a larger one, random screens biased towards the
// cells that look alike in some sets and not in others (blanks, full blocks, frame lines,
// letters that are also line-drawing codes, the characters the alternate set draws as
// themselves) and towards changes of the character alone or of the attribute alone, and
// screens that turn mostly blank. On the Linux console (its SGR and its palette code
// modelled in front of the emulator) they show, colour for colour, what a whole repaint
// shows on a terminal of the xterm family.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>

#include "support/escape_filter.h"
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

// xterm's alternate character set, as its terminfo entry gives it (entered by ESC ( 0), and
// GNU screen's as the program keeps it (entered by SO, once ESC ) 0 has made it G1).
constexpr const char* kXtermAcsc = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
constexpr const char* kScreenAcsc = "``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";

enum class Chars { kUnicode, kAsciiWithLines, kAsciiWithShiftedLines, kAsciiOnly };

// Which of rep, ech and bce the terminal has.
enum class Helps { kAll, kNone, kClearsOnly, kRepeatsOnly };

struct Case {
  std::string name;
  Chars chars;
  ColourDepth depth;
  bool blinkLightsBackground = false;
  Helps helps = Helps::kAll;
  // The terminal's own colours set from the palette registers.
  TerminalPalette palette = TerminalPalette::kNone;
  // Drawn on the Linux console (in VGA text mode or on a framebuffer) with its rules,
  // and compared with a terminal of the xterm family.
  enum class Console { kNone, kVgaText, kFramebuffer } console = Console::kNone;
  // A window larger than the screen, with the black ground around it.
  bool margin = false;
  int columns() const { return margin ? pc::kColumns + 3 : pc::kColumns; }
  int rows() const { return margin ? pc::kRows + 2 : pc::kRows; }
};

// What the terminal is sent once, before the frames: the alternate set made G1.
std::string_view PreludeOf(const Case& c) {
  return c.chars == Chars::kAsciiWithShiftedLines ? "\x1b)0" : "";
}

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
    } else if (c.chars == Chars::kAsciiWithShiftedLines) {
      rules.alternateChars = kScreenAcsc;
      rules.enterAlternate = "\x0e";
      rules.leaveAlternate = "\x0f";
    }
  }
  rules.repeat = c.helps == Helps::kAll || c.helps == Helps::kRepeatsOnly;
  rules.eraseCharacters = c.helps == Helps::kAll;
  rules.backColourErase = c.helps == Helps::kAll || c.helps == Helps::kClearsOnly;
  return rules;
}

// The screen drawn whole by a renderer of its own on a terminal of its own.
void Repaint(const Case& c, const pc::Video& v, EmulatedTerminal& term) {
  FrameRenderer whole(RulesOf(c));
  whole.resize(c.columns(), c.rows());
  std::string out(PreludeOf(c));
  whole.render(v, out);
  term.write(out);
}

// A terminal that clears in its own background, as one without bce does, in front of the
// emulator (which clears in the present one): each erase goes in the terminal's own
// colours, and the pen is given back after it.
class OwnGroundClears : private testing::EscapeFilter {
 public:
  // What the emulator is to be sent for `bytes`.
  std::string filter(std::string_view bytes) {
    out_.clear();
    split(bytes);
    return out_;
  }

 private:
  void text(char c) override { out_.push_back(c); }
  // An OSC goes on whole, to its BEL or ST.
  bool escape(char c) override {
    out_ += '\x1b';
    out_.push_back(c);
    return c == ']';
  }
  bool escaped(char c) override {
    out_.push_back(c);
    return c != '\a' && c != '\\';
  }
  void controlSequence(testing::ControlSequence sequence) override {
    const std::string whole = "\x1b[" + std::string(sequence.text);
    if (sequence.setsPen()) {
      // The pen since its last reset, to be given back.
      const std::string_view parameters = sequence.parameters();
      const bool reset = parameters.empty() || parameters == "0" || parameters.starts_with("0;");
      pen_ = reset ? whole : pen_ + whole;
      out_ += whole;
    } else if (sequence.erases()) {
      out_ += "\x1b[0m" + whole + pen_;
    } else {
      out_ += whole;
    }
  }

  std::string out_;
  std::string pen_;
};

// The terminal a case draws on frame by frame: the emulator, or the Linux console in
// front of it.
class DrawnOn {
 public:
  explicit DrawnOn(const Case& c) {
    const Case::Console console = c.console;
    if (console == Case::Console::kNone) {
      term_.emplace(c.columns(), c.rows());
      term_->write(PreludeOf(c));
      if (!RulesOf(c).backColourErase) ownGround_.emplace();
    } else {
      console_.emplace(pc::kColumns, pc::kRows,
                       console == Case::Console::kVgaText ? LinuxConsole::Display::kVgaText
                                                          : LinuxConsole::Display::kFramebuffer);
    }
  }
  void write(std::string_view bytes) {
    if (console_) {
      console_->write(bytes);
    } else if (ownGround_) {
      term_->write(ownGround_->filter(bytes));
    } else {
      term_->write(bytes);
    }
  }
  const EmulatedTerminal& screen() const { return console_ ? console_->screen() : *term_; }
  std::string notModelled() const { return console_ ? console_->notModelled() : ""; }

 private:
  std::optional<EmulatedTerminal> term_;
  std::optional<OwnGroundClears> ownGround_;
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
  Repaint(xterm, v, term);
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
    // The screen turned mostly blank, as for a prompt: one attribute, a box of another.
    if (random_() % 12 == 0) {
      const std::uint8_t ground = attribute();
      for (auto& cell : v.cells) cell = {' ', ground};
      for (int k = 0; k < 4; ++k) step(v);
    }
    if (random_() % 6 == 0) v.palette[random_() % 16] = static_cast<std::uint8_t>(random_() % 64);
    if (random_() % 8 == 0) v.blink = !v.blink;
    // A screen saved and put back, as around the palette selector.
    if (random_() % 10 == 0) saved_ = v.cells;
    if (random_() % 10 == 0) v.cells = saved_;
  }

 private:
  std::uint8_t character() {
    // Blanks, the full block, frame lines and shades, a half block, triangles, the
    // letters that are also line-drawing codes, digits and capitals (which the alternate
    // set draws as themselves), the characters some sets take for arrows and the block,
    // and anything.
    static constexpr std::uint8_t kPool[] = {
        ' ', 0,   255, 219, 219, 219, 196, 205, 179, 186, 201, 187, 176, 177, 178, 220, 16, 17,
        'q', 'x', 'l', 'a', 'Q', 'Z', '-', '|', '+', '>', '0', '5', '_', '`', '^', ' ', ' '};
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

// Every depth in every glyph set, with every set of helps, and in a larger window; the
// console in its modes; the terminal's own palette.
std::vector<Case> AllCases() {
  struct Named {
    const char* name;
    ColourDepth depth;
  };
  const Named kDepths[] = {{"24-bit", ColourDepth::kTrueColour},
                           {"256", ColourDepth::k256},
                           {"16", ColourDepth::k16},
                           {"8", ColourDepth::k8},
                           {"monochrome", ColourDepth::kMonochrome}};
  const std::pair<const char*, Chars> kChars[] = {
      {"Unicode", Chars::kUnicode},
      {"line drawing", Chars::kAsciiWithLines},
      {"shifted line drawing", Chars::kAsciiWithShiftedLines},
      {"ASCII alone", Chars::kAsciiOnly}};
  const std::pair<const char*, Helps> kHelps[] = {{"rep, ech and bce", Helps::kAll},
                                                  {"no rep, ech or bce", Helps::kNone},
                                                  {"bce alone", Helps::kClearsOnly},
                                                  {"rep alone", Helps::kRepeatsOnly}};
  std::vector<Case> cases;
  for (const auto& [charsName, chars] : kChars) {
    for (const Named& depth : kDepths) {
      for (const auto& [helpsName, helps] : kHelps) {
        for (const bool margin : {false, true}) {
          // The larger window for every depth with all helps and with none.
          if (margin && helps != Helps::kAll && helps != Helps::kNone) continue;
          Case c{std::string(charsName) + ", " + depth.name + ", " + helpsName +
                     (margin ? ", larger window" : ""),
                 chars, depth.depth};
          c.helps = helps;
          c.margin = margin;
          cases.push_back(c);
        }
      }
    }
  }
  using Console = Case::Console;
  const Case kConsoles[] = {
      {"Unicode, console", Chars::kUnicode, ColourDepth::k16, true, Helps::kAll,
       TerminalPalette::kNone, Console::kVgaText},
      {"line drawing, console", Chars::kAsciiWithLines, ColourDepth::k16, true, Helps::kAll,
       TerminalPalette::kNone, Console::kFramebuffer},
      {"Unicode, console without helps", Chars::kUnicode, ColourDepth::k16, true, Helps::kNone,
       TerminalPalette::kNone, Console::kVgaText},
      {"Unicode, console in VGA text mode, its palette", Chars::kUnicode, ColourDepth::k16, true,
       Helps::kAll, TerminalPalette::kConsole, Console::kVgaText},
      {"Unicode, console on a framebuffer, its palette", Chars::kUnicode, ColourDepth::k16, true,
       Helps::kAll, TerminalPalette::kConsole, Console::kFramebuffer},
      {"line drawing, console on a framebuffer, its palette", Chars::kAsciiWithLines,
       ColourDepth::k16, true, Helps::kAll, TerminalPalette::kConsole, Console::kFramebuffer},
      {"Unicode, the terminal's palette", Chars::kUnicode, ColourDepth::k16, false, Helps::kAll,
       TerminalPalette::kXterm},
      {"line drawing, the terminal's palette, no rep, ech or bce", Chars::kAsciiWithLines,
       ColourDepth::k16, false, Helps::kNone, TerminalPalette::kXterm},
      {"Unicode, 16, blink lights the ground", Chars::kUnicode, ColourDepth::k16, true},
  };
  cases.insert(cases.end(), std::begin(kConsoles), std::end(kConsoles));
  return cases;
}

// The cases run in groups of their own, side by side, so that the suite takes no longer
// than one group; each case keeps its seed by its place in the whole list.
constexpr std::size_t kCasesPerGroup = 16;
constexpr int kGroups = 9;

class RandomFrames : public ::testing::TestWithParam<int> {};

TEST_P(RandomFrames, ShowWhatAWholeRepaintShows) {
  const std::vector<Case> kCases = AllCases();
  ASSERT_LE(kCases.size(), kCasesPerGroup * kGroups) << "a case without a group";
  constexpr int kFrames = 150;
  const std::size_t first = kCasesPerGroup * static_cast<std::size_t>(GetParam());
  const std::size_t end = std::min(kCases.size(), first + kCasesPerGroup);
  for (std::size_t index = first; index < end; ++index) {
    const Case& c = kCases[index];
    const unsigned seed = 1501 + static_cast<unsigned>(index);
    SCOPED_TRACE(c.name + ", seed " + std::to_string(seed));
    FrameRenderer renderer(RulesOf(c));
    renderer.resize(c.columns(), c.rows());
    DrawnOn term(c);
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
        EmulatedTerminal repainted(c.columns(), c.rows());
        Repaint(c, v, repainted);
        difference = FirstSeenDifference(testing::CellsOf(term.screen(), c.rows(), c.columns()),
                                         testing::CellsOf(repainted, c.rows(), c.columns()));
      } else {
        difference = FirstSeenDifference(Seen(term.screen()), XtermWouldShow(c, v),
                                         testing::ColourMatch::kRgb);
      }
      EXPECT_EQ(term.notModelled(), "");
      if (!difference) continue;
      if (difference->row > pc::kRows || difference->column > pc::kColumns) {
        ADD_FAILURE() << "frame " << frame << ", beyond the screen at row " << difference->row
                      << " column " << difference->column << ": " << difference->what;
        break;
      }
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

INSTANTIATE_TEST_SUITE_P(Groups, RandomFrames, ::testing::Range(0, kGroups));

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
    Repaint(ascii, v, repainted);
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
