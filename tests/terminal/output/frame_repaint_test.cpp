// Frames drawn one after another show, after every frame, exactly what a whole repaint of
// the same screen shows: in each glyph set and colour depth, random screens biased towards
// the cells that look alike in some sets and not in others (blanks, full blocks, frame
// lines, letters that are also line-drawing codes) and towards changes of the character
// alone or of the attribute alone.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/seen_screen.h"
#include "support/vterm_screen.h"
#include "terminal/output/frame_renderer.h"

namespace zz::terminal {
namespace {

using testing::EmulatedTerminal;
using testing::FirstSeenDifference;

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
};

OutputRules RulesOf(const Case& c) {
  OutputRules rules = OutputRules::OfDepth(c.depth);
  rules.blinkLightsBackground = c.blinkLightsBackground;
  rules.palette = c.palette;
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
      {"Unicode, console", Chars::kUnicode, ColourDepth::k16, true},
      {"line drawing, 24-bit", Chars::kAsciiWithLines, ColourDepth::kTrueColour},
      {"line drawing, 256", Chars::kAsciiWithLines, ColourDepth::k256},
      {"line drawing, 16", Chars::kAsciiWithLines, ColourDepth::k16},
      {"line drawing, 8", Chars::kAsciiWithLines, ColourDepth::k8},
      {"line drawing, monochrome", Chars::kAsciiWithLines, ColourDepth::kMonochrome},
      {"line drawing, console", Chars::kAsciiWithLines, ColourDepth::k16, true},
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
    EmulatedTerminal term(pc::kColumns, pc::kRows);
    ScreenChanges changes(seed);
    pc::Video v;
    for (int frame = 0; frame < kFrames; ++frame) {
      const pc::Video before = v;
      changes.change(v, frame);
      std::string out;
      renderer.render(v, out);
      term.write(out);
      EmulatedTerminal repainted(pc::kColumns, pc::kRows);
      Repaint(rules, v, repainted);
      const auto difference = FirstSeenDifference(Seen(term), Seen(repainted));
      if (!difference) continue;
      const auto at = static_cast<std::size_t>(pc::CellIndex(difference->row, difference->column));
      ADD_FAILURE() << "frame " << frame << ", " << difference->what
                    << " (drawn frame by frame against repainted whole); the cell holds byte "
                    << int{v.cells[at].ch} << " attribute " << int{v.cells[at].attr}
                    << ", before this frame byte " << int{before.cells[at].ch} << " attribute "
                    << int{before.cells[at].attr} << "; blinking " << (v.blink ? "on" : "off");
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
