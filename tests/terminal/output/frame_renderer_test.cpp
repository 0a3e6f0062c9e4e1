#include "terminal/output/frame_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "support/linux_console.h"
#include "support/printable.h"
#include "support/seen_screen.h"
#include "support/vterm_screen.h"
#include "terminal/cp437/cp437.h"

namespace zz::terminal {
namespace {

using testing::EmulatedTerminal;
using testing::Printable;

constexpr std::string_view kBegin = "\x1b[?2026h";
constexpr std::string_view kEnd = "\x1b[?2026l";

// Renders one frame into the emulator; returns the bytes sent.
std::string Frame(FrameRenderer& r, const pc::Video& v, EmulatedTerminal& term) {
  std::string out;
  r.render(v, out);
  term.write(out);
  return out;
}

// Every cell of the terminal shows the machine's cell as a user sees it: glyph and 24-bit
// colours through the palette registers, a blank's ink and a full block's ground aside,
// which cannot be seen. Returns a description of the first difference.
std::string FirstDifference(const pc::Video& v, const EmulatedTerminal& term) {
  for (int row = 1; row <= pc::kRows; ++row) {
    for (int col = 1; col <= pc::kColumns; ++col) {
      const pc::Cell cell = v.cells[static_cast<std::size_t>(pc::CellIndex(row, col))];
      const auto shown = term.cell(row, col);
      const Rgb fg = EgaColour(v.palette[cell.attr & 15]);
      const Rgb bg = EgaColour(v.palette[(cell.attr >> 4) & (v.blink ? 7 : 15)]);
      const bool blinks = v.blink && (cell.attr & 0x80) != 0;
      const bool blank = cell.ch == 0 || cell.ch == 32 || cell.ch == 255;
      const char32_t glyph = blank ? U' ' : Cp437Glyph(cell.ch);
      const bool inkShows = !blank;
      const bool groundShows = cell.ch != 219;
      if (shown.glyph != glyph || (inkShows && !shown.fg.rgbIs(fg.r, fg.g, fg.b)) ||
          (groundShows && !shown.bg.rgbIs(bg.r, bg.g, bg.b)) || shown.blink != blinks) {
        return "cell " + std::to_string(row) + "," + std::to_string(col) + " byte " +
               std::to_string(cell.ch) + " attribute " + std::to_string(cell.attr);
      }
    }
  }
  return "";
}

// Whether the bytes hold a control sequence ESC [ digits final.
bool HasCsi(std::string_view s, char final) {
  for (std::size_t i = 0; (i = s.find("\x1b[", i)) != std::string_view::npos; i += 2) {
    std::size_t j = i + 2;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
    if (j < s.size() && s[j] == final) return true;
  }
  return false;
}

int CountCursorMoves(std::string_view s) {
  int moves = 0;
  for (std::size_t i = 0; (i = s.find("\x1b[", i)) != std::string_view::npos; i += 2) {
    std::size_t j = i + 2;
    while (j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == ';')) ++j;
    if (j < s.size() && (s[j] == 'H' || s[j] == 'C')) ++moves;
  }
  return moves;
}

TEST(FrameRenderer, RandomFramesAppearExactly) {
  std::mt19937 random(437);
  FrameRenderer renderer(ColourDepth::kTrueColour);
  EmulatedTerminal term(90, 30);
  renderer.resize(90, 30);
  pc::Video v;
  for (int frame = 0; frame < 40; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    // Some frames change a few cells, some many, some the palette or the blink switch.
    const int changes = frame % 3 == 0 ? 2000 : frame % 3 == 1 ? 7 : 150;
    for (int k = 0; k < changes; ++k) {
      auto& cell = v.cells[random() % pc::kCellCount];
      cell.ch = static_cast<std::uint8_t>(random());
      cell.attr = static_cast<std::uint8_t>(random());
    }
    if (frame % 5 == 4) v.palette[random() % 16] = static_cast<std::uint8_t>(random() % 64);
    if (frame % 7 == 6) v.blink = !v.blink;
    const std::string out = Frame(renderer, v, term);
    ASSERT_EQ(FirstDifference(v, term), "");
    ASSERT_TRUE(out.starts_with(kBegin) && out.ends_with(kEnd));
    // Beyond the 80 x 25 screen the window is black, as the display's border.
    for (const auto& [row, column] : {std::pair{27, 85}, std::pair{3, 90}, std::pair{30, 1}}) {
      const auto outside = term.cell(row, column);
      EXPECT_EQ(outside.glyph, U' ');
      EXPECT_TRUE(!outside.bg.isDefault && outside.bg.rgbIs(0, 0, 0)) << row << "," << column;
    }
  }
}

TEST(FrameRenderer, RandomFramesAppearExactlyWithoutRepeatsErasesOrBackColourErase) {
  std::mt19937 random(80);
  OutputRules rules = OutputRules::OfDepth(ColourDepth::k256);
  rules.repeat = false;
  rules.eraseCharacters = false;
  rules.backColourErase = false;
  FrameRenderer renderer(rules);
  EmulatedTerminal term(80, 25);
  pc::Video v;
  for (int frame = 0; frame < 20; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    for (int k = 0; k < (frame % 2 == 0 ? 900 : 40); ++k) {
      // Runs of a few characters and attributes, so that repeats would be worth it.
      auto& cell = v.cells[random() % pc::kCellCount];
      cell.ch = static_cast<std::uint8_t>(" A\xDB\xC4"[random() % 4]);
      cell.attr = static_cast<std::uint8_t>(random() % 4 == 0 ? random() : 0x17);
    }
    std::string out;
    renderer.render(v, out);
    term.write(out);
    EXPECT_FALSE(HasCsi(out, 'b')) << Printable(out);
    EXPECT_FALSE(HasCsi(out, 'X')) << Printable(out);
    // Shown in 256 colours: the glyphs are compared, after every frame.
    for (int row = 1; row <= pc::kRows; ++row) {
      for (int col = 1; col <= pc::kColumns; ++col) {
        const pc::Cell cell = v.cells[static_cast<std::size_t>(pc::CellIndex(row, col))];
        const char32_t glyph = cell.ch == ' ' ? U' ' : Cp437Glyph(cell.ch);
        ASSERT_EQ(term.cell(row, col).glyph, glyph) << row << "," << col;
      }
    }
  }
}

TEST(FrameRenderer, TheMarginIsBlackWhereAClearTakesTheTerminalsOwnBackground) {
  OutputRules rules = OutputRules::OfDepth(ColourDepth::k256);
  rules.backColourErase = false;
  FrameRenderer renderer(rules);
  EmulatedTerminal term(90, 28);
  renderer.resize(90, 28);
  pc::Video v;
  for (auto& cell : v.cells) cell = {' ', 0x17};
  std::string out;
  renderer.render(v, out);
  term.write(out);
  for (const auto& [row, column] :
       {std::pair{1, 81}, std::pair{25, 90}, std::pair{26, 1}, std::pair{28, 90}}) {
    const auto cell = term.cell(row, column);
    EXPECT_TRUE(!cell.bg.isDefault && cell.bg.rgbIs(0, 0, 0)) << row << "," << column;
  }
  const auto inside = term.cell(25, 80).bg;  // the screen's own ground, blue
  EXPECT_TRUE(inside.indexed && inside.index == Nearest256(EgaColour(1))) << int{inside.index};
}

// However large the window says it is, a whole frame costs what a window a few screens
// large costs; the rest keeps the terminal's own background.
TEST(FrameRenderer, AHugeWindowCostsNoMoreThanTheBlackGroundsBound) {
  OutputRules rules = OutputRules::OfDepth(ColourDepth::k256);
  rules.backColourErase = false;
  pc::Video v;
  for (auto& cell : v.cells) cell = {'x', 0x17};
  const auto bytesAt = [&](int columns, int rows) {
    FrameRenderer renderer(rules);
    renderer.resize(columns, rows);
    std::string out;
    renderer.render(v, out);
    return out.size();
  };
  const std::size_t bounded = bytesAt(FrameRenderer::kPaintedColumns, FrameRenderer::kPaintedRows);
  EXPECT_EQ(bytesAt(65535, 65535), bounded);
  EXPECT_EQ(bytesAt(10000, 30), bytesAt(FrameRenderer::kPaintedColumns, 30));
  EXPECT_LT(bounded, 64u * 1024);
  EXPECT_GT(bounded, bytesAt(pc::kColumns + 1, pc::kRows + 1)) << "the margin is painted";
}

TEST(FrameRenderer, WhatCannotBeSeenIsNotSent) {
  FrameRenderer renderer(ColourDepth::kTrueColour);
  EmulatedTerminal term(80, 25);
  pc::Video v;
  for (auto& cell : v.cells) cell = {' ', 0x17};  // blanks on blue
  v.cells[100] = {0xDB, 0x1E};                    // a yellow full block
  Frame(renderer, v, term);
  // A blank's ink and a full block's ground change: nothing shows, nothing goes.
  for (auto& cell : v.cells) cell.attr = 0x1C;
  v.cells[100] = {0xDB, 0x4E};
  std::string out;
  renderer.render(v, out);
  EXPECT_EQ(Printable(out), "");
  // The ground of the blanks changes: a change of background only, and rows repeated.
  for (auto& cell : v.cells) cell.attr = 0x2C;
  v.cells[100] = {0xDB, 0x4E};
  const std::string ground = Frame(renderer, v, term);
  EXPECT_EQ(FirstDifference(v, term), "");
  EXPECT_EQ(ground.find("38;2"), std::string::npos) << Printable(ground);
  EXPECT_TRUE(HasCsi(ground, 'J')) << "the window is cleared: " << Printable(ground);
  EXPECT_LT(ground.size(), 80u) << Printable(ground);
}

TEST(FrameRenderer, RunsOfBlanksAreErasedAndRunsOfACharacterRepeated) {
  FrameRenderer renderer(ColourDepth::kTrueColour);
  EmulatedTerminal term(80, 25);
  pc::Video v;
  for (auto& cell : v.cells) cell = {'.', 0x17};
  Frame(renderer, v, term);
  // Twenty blanks, the row's last change: erased, which leaves the cursor where it is.
  for (int c = 11; c <= 30; ++c)
    v.cells[static_cast<std::size_t>(pc::CellIndex(3, c))] = {' ', 0x17};
  const std::string erase = Frame(renderer, v, term);
  EXPECT_NE(erase.find("\x1b[20X"), std::string::npos) << Printable(erase);
  EXPECT_EQ(FirstDifference(v, term), "");
  // Thirty of one character: written once and repeated.
  for (int c = 41; c <= 70; ++c)
    v.cells[static_cast<std::size_t>(pc::CellIndex(9, c))] = {'=', 0x17};
  const std::string repeat = Frame(renderer, v, term);
  EXPECT_NE(repeat.find("=\x1b[29b"), std::string::npos) << Printable(repeat);
  EXPECT_EQ(FirstDifference(v, term), "");
}

// A row that turns blank to its end is cleared to it, and a screen that turns mostly blank
// cleared whole, and what remains drawn; only where the clear leaves the ground the cells
// are to show: the present one where the terminal clears in it, else its own.
TEST(FrameRenderer, WhatTurnsBlankIsClearedWhereThatIsShorter) {
  OutputRules noBce = OutputRules::OfDepth(ColourDepth::kTrueColour);
  noBce.backColourErase = false;
  OutputRules monochromeNoBce = OutputRules::OfDepth(ColourDepth::kMonochrome);
  monochromeNoBce.backColourErase = false;
  struct Case {
    const char* what;
    OutputRules rules;
    bool clears;
  };
  const Case kCases[] = {
      {"bce", OutputRules::OfDepth(ColourDepth::k16), true},
      {"no bce, a coloured ground", noBce, false},
      {"no bce, the terminal's own ground", monochromeNoBce, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    FrameRenderer renderer(c.rules);
    EmulatedTerminal term(80, 25);
    pc::Video v;
    // What the terminal shows against the screen drawn whole on a terminal of its own.
    const auto differs = [&] {
      FrameRenderer whole(c.rules);
      EmulatedTerminal repainted(80, 25);
      Frame(whole, v, repainted);
      const auto d = testing::FirstSeenDifference(testing::CellsOf(term, 25, 80),
                                                  testing::CellsOf(repainted, 25, 80));
      return d ? d->what : std::string();
    };
    for (auto& cell : v.cells) cell = {'.', 0x07};
    Frame(renderer, v, term);
    for (int column = 11; column <= 80; ++column)
      v.cells[static_cast<std::size_t>(pc::CellIndex(3, column))] = {' ', 0x07};
    v.cells[static_cast<std::size_t>(pc::CellIndex(3, 60))].ch = 'X';
    const std::string row = Frame(renderer, v, term);
    EXPECT_EQ(HasCsi(row, 'K'), c.clears) << Printable(row);
    EXPECT_EQ(differs(), "");
    // A prompt on a blank screen.
    for (auto& cell : v.cells) cell = {' ', 0x07};
    for (int column = 30; column < 40; ++column)
      v.cells[static_cast<std::size_t>(pc::CellIndex(12, column))] = {'?', 0x70};
    const std::string prompt = Frame(renderer, v, term);
    EXPECT_EQ(HasCsi(prompt, 'J'), c.clears) << Printable(prompt);
    if (c.clears) {
      EXPECT_LT(prompt.size(), 60u) << Printable(prompt);
    }
    EXPECT_EQ(differs(), "");
  }
}

// Eight colours show a bright ground as its dark form: a ground that turns from the one to
// the other sends nothing. Bold alone goes off by SGR 22, not by a reset.
TEST(FrameRenderer, EightColoursSendNothingThatChangesNothing) {
  FrameRenderer renderer(ColourDepth::k8);
  EmulatedTerminal term(80, 25);
  pc::Video v;
  v.blink = false;                                // bit 7: a bright ground
  for (auto& cell : v.cells) cell = {'x', 0x9F};  // bright white on bright blue
  Frame(renderer, v, term);
  for (auto& cell : v.cells) cell.attr = 0x1F;  // on blue
  std::string out;
  renderer.render(v, out);
  EXPECT_EQ(Printable(out), "");
  v.cells[500].attr = 0x17;  // white, not bold
  v.cells[501].attr = 0x1F;
  out = Frame(renderer, v, term);
  EXPECT_NE(out.find("\x1b[22;37m"), std::string::npos) << Printable(out);
  EXPECT_EQ(out.find("\x1b[0"), std::string::npos) << Printable(out);
}

TEST(FrameRenderer, OnlyAsciiCharactersAreRepeatedUnlessTheTerminalRepeatsOthers) {
  // Many terminals that repeat at all (tmux before 3.5 among them) repeat only ASCII: a
  // line is written whole, as UTF-8 and through the alternate character set alike, unless
  // the terminal repeats others too; the alternate set's characters never are.
  OutputRules ascii = OutputRules::OfDepth(ColourDepth::kTrueColour);
  ascii.unicode = false;
  ascii.alternateChars = "jjkkllmmnnooppqqrrssttuuvvwwxx";
  ascii.enterAlternate = "\x1b(0";
  ascii.leaveAlternate = "\x1b(B";
  OutputRules beyond = OutputRules::OfDepth(ColourDepth::kTrueColour);
  beyond.repeatBeyondAscii = true;
  OutputRules asciiBeyond = ascii;
  asciiBeyond.repeatBeyondAscii = true;
  struct Case {
    const char* what;
    OutputRules rules;
    bool repeated;
  };
  const Case kCases[] = {
      {"UTF-8", OutputRules::OfDepth(ColourDepth::kTrueColour), false},
      {"alternate set", ascii, false},
      {"UTF-8 to a terminal that repeats it", beyond, true},
      {"alternate set to a terminal that repeats UTF-8", asciiBeyond, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    FrameRenderer renderer(c.rules);
    EmulatedTerminal term(80, 25);
    pc::Video v;
    for (auto& cell : v.cells) cell = {'.', 0x17};
    Frame(renderer, v, term);
    for (int column = 41; column <= 70; ++column)
      v.cells[static_cast<std::size_t>(pc::CellIndex(9, column))] = {196, 0x17};  // ─
    const std::string line = Frame(renderer, v, term);
    EXPECT_EQ(HasCsi(line, 'b'), c.repeated) << Printable(line);
    const bool once = line.find("\u2500\x1b[29b") != std::string::npos;
    EXPECT_EQ(once, c.repeated) << Printable(line);
    EXPECT_EQ(FirstDifference(v, term), "");
  }
}

TEST(FrameRenderer, AWholeFrameStartsFromTheMostCommonGround) {
  FrameRenderer renderer(ColourDepth::kTrueColour);
  EmulatedTerminal term(80, 25);
  pc::Video v;
  for (auto& cell : v.cells) cell = {' ', 0x10};  // blanks on blue
  for (int i = 0; i < 300; ++i) v.cells[static_cast<std::size_t>(i)] = {' ', 0x40};  // red
  v.cells[1000] = {'Q', 0x1F};
  const std::string out = Frame(renderer, v, term);
  EXPECT_EQ(FirstDifference(v, term), "");
  // The clear comes in blue; the red rows and the one letter are all that is written.
  EXPECT_NE(out.find("\x1b[48;2;0;0;170m\x1b[2J"), std::string::npos) << Printable(out);
  EXPECT_LT(out.size(), 150u) << Printable(out);
}

TEST(FrameRenderer, OnlyChangedCellsAreSent) {
  FrameRenderer renderer(ColourDepth::kTrueColour);
  EmulatedTerminal term(80, 25);
  pc::Video v;
  for (auto& cell : v.cells) cell = {'.', 0x17};
  const std::string first = Frame(renderer, v, term);
  EXPECT_EQ(FirstDifference(v, term), "");
  // One character all over: a clear in its ground, then each row as one repeat.
  EXPECT_LT(first.size(), 600u) << Printable(first);

  std::string again;
  renderer.render(v, again);
  EXPECT_EQ(again, "") << "nothing changed, nothing sent";

  v.cells[static_cast<std::size_t>(pc::CellIndex(12, 40))] = {'X', 0x17};
  const std::string one = Frame(renderer, v, term);
  EXPECT_EQ(CountCursorMoves(one), 1);
  EXPECT_LT(one.size(), kBegin.size() + kEnd.size() + 12);
  EXPECT_EQ(FirstDifference(v, term), "");

  // A run of changed cells on one row: one move, one pen change for the run.
  for (int c = 10; c <= 30; ++c)
    v.cells[static_cast<std::size_t>(pc::CellIndex(5, c))] = {'#', 0x4E};
  const std::string run = Frame(renderer, v, term);
  EXPECT_EQ(CountCursorMoves(run), 1);
  EXPECT_EQ(run.find("\x1b[38;2"), run.rfind("\x1b[38;2"));
  EXPECT_EQ(FirstDifference(v, term), "");

  // Two changes a few cells apart on a row: the cells between are stepped over or
  // written again, never reached by a second absolute move.
  v.cells[static_cast<std::size_t>(pc::CellIndex(20, 5))] = {'a', 0x17};
  v.cells[static_cast<std::size_t>(pc::CellIndex(20, 8))] = {'b', 0x17};
  const std::string two = Frame(renderer, v, term);
  EXPECT_LE(CountCursorMoves(two), 2);
  EXPECT_EQ(two.find('H', two.find('H') + 1), std::string::npos);
  EXPECT_EQ(FirstDifference(v, term), "");
}

TEST(FrameRenderer, PaletteChangeRecoloursEveryCellOfThatColour) {
  FrameRenderer renderer(ColourDepth::kTrueColour);
  EmulatedTerminal term(80, 25);
  pc::Video v;
  for (int i = 0; i < pc::kCellCount; ++i)
    v.cells[static_cast<std::size_t>(i)] = {'o',
                                            static_cast<std::uint8_t>(i % 3 == 0 ? 0x1F : 0x07)};
  Frame(renderer, v, term);
  v.palette[1] = 60;  // bright red
  Frame(renderer, v, term);
  EXPECT_EQ(FirstDifference(v, term), "");
  EXPECT_TRUE(term.cell(1, 1).bg.rgbIs(0xFF, 0x55, 0x55));
  EXPECT_TRUE(term.cell(1, 2).bg.rgbIs(0, 0, 0));
}

TEST(FrameRenderer, ColourDepthsAndBiosOrder) {
  pc::Video v;
  v.blink = false;
  v.cells[0] = {'A', 0x14};  // red on blue
  v.cells[1] = {'B', 0xF0};  // black on bright white
  const struct {
    ColourDepth depth;
    int fg0, bg0, fg1, bg1;  // indexed colours the emulator holds
  } kCases[] = {
      {ColourDepth::k256, 16 + 36 * 3, 16 + 3, 16, 231},
      {ColourDepth::k16, 1, 4, 0, 15},
      {ColourDepth::k8, 1, 4, 0, 7},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.depth));
    FrameRenderer renderer(c.depth);
    EmulatedTerminal term(80, 25);
    Frame(renderer, v, term);
    const auto a = term.cell(1, 1);
    const auto b = term.cell(1, 2);
    EXPECT_TRUE(a.fg.indexed && a.bg.indexed && b.fg.indexed && b.bg.indexed);
    EXPECT_EQ(a.fg.index, c.fg0);
    EXPECT_EQ(a.bg.index, c.bg0);
    EXPECT_EQ(b.fg.index, c.fg1);
    EXPECT_EQ(b.bg.index, c.bg1);
  }
}

TEST(FrameRenderer, MonochromeShowsHighlightReversed) {
  pc::Video v;
  v.blink = false;
  v.cells[0] = {'A', 0xF0};
  v.cells[1] = {'B', 0x0F};
  v.cells[2] = {'C', 0x07};
  FrameRenderer renderer(ColourDepth::kMonochrome);
  EmulatedTerminal term(80, 25);
  Frame(renderer, v, term);
  EXPECT_TRUE(term.cell(1, 1).reverse);
  EXPECT_TRUE(term.cell(1, 2).bold);
  EXPECT_FALSE(term.cell(1, 2).reverse);
  EXPECT_FALSE(term.cell(1, 3).bold || term.cell(1, 3).reverse);
  EXPECT_TRUE(term.cell(1, 3).fg.isDefault && term.cell(1, 3).bg.isDefault);
}

TEST(FrameRenderer, SmallTerminalGetsANoticeUntilResized) {
  FrameRenderer renderer(ColourDepth::kTrueColour);
  EmulatedTerminal term(60, 20);
  renderer.resize(60, 20);
  pc::Video v;
  for (auto& cell : v.cells) cell = {'#', 0x1E};
  Frame(renderer, v, term);
  const std::string dump = term.dump();
  const int row = [&] {
    for (int r = 1; r <= 20; ++r)
      if (term.find(r, "Terminal too small: 60 x 20") > 0) return r;
    return 0;
  }();
  ASSERT_GT(row, 0) << dump;
  EXPECT_EQ(dump.find('#'), std::string::npos) << "the screen stays hidden";
  EXPECT_NEAR(row, 10, 1);
  const std::string line = "Terminal too small: 60 x 20";
  EXPECT_EQ(term.find(row, line), 1 + (60 - static_cast<int>(line.size())) / 2);

  v.cells[5] = {'Y', 0x1E};
  std::string nothing;
  renderer.render(v, nothing);
  EXPECT_EQ(nothing, "");

  term.resize(80, 25);
  renderer.resize(80, 25);
  Frame(renderer, v, term);
  EXPECT_EQ(FirstDifference(v, term), "");
}

TEST(FrameRenderer, FramesAreBracketedOnlyWhereTheTerminalTakesSynchronizedOutput) {
  for (const bool synchronized : {true, false}) {
    SCOPED_TRACE(synchronized ? "synchronized" : "not synchronized");
    OutputRules rules = OutputRules::OfDepth(ColourDepth::k256);
    rules.synchronizedOutput = synchronized;
    FrameRenderer renderer(rules);
    pc::Video v;
    v.cells[0] = {'A', 0x1E};
    std::string out;
    renderer.render(v, out);
    v.cells[1] = {'B', 0x1E};
    renderer.render(v, out);
    renderer.resize(40, 10);
    renderer.render(v, out);  // the notice
    const auto count = [&](std::string_view what) {
      int n = 0;
      for (std::size_t at = out.find(what); at != std::string::npos; at = out.find(what, at + 1))
        ++n;
      return n;
    };
    EXPECT_EQ(count(kBegin), synchronized ? 3 : 0) << Printable(out);
    EXPECT_EQ(count(kEnd), synchronized ? 3 : 0) << Printable(out);
    EXPECT_EQ(count("\x1b[?2026"), synchronized ? 6 : 0) << Printable(out);
  }
}

// Where the terminal's own sixteen colours stand for the palette registers, a whole frame
// sets all sixteen, and a register change sets its one terminal colour and draws no cell.
TEST(FrameRenderer, TheTerminalsPaletteFollowsTheRegisters) {
  struct Case {
    TerminalPalette palette;
    const char* code;  // text colour 6, register value 22, in terminal colour 3
    const char* introducer;
  };
  for (const Case& c : {Case{TerminalPalette::kConsole, "\x1b]P3aaff00", "\x1b]P"},
                        Case{TerminalPalette::kXterm, "\x1b]4;3;rgb:aa/ff/00\a", "\x1b]4;"}}) {
    OutputRules rules = OutputRules::OfDepth(ColourDepth::k16);
    rules.palette = c.palette;
    rules.blinkLightsBackground = c.palette == TerminalPalette::kConsole;
    FrameRenderer renderer(rules);
    pc::Video v;
    for (auto& cell : v.cells) cell = {'x', 0x16};  // ink 6 on ground 1
    const auto count = [](const std::string& out, std::string_view what) {
      int n = 0;
      for (std::size_t at = out.find(what); at != std::string::npos; at = out.find(what, at + 1))
        ++n;
      return n;
    };
    std::string first;
    renderer.render(v, first);
    EXPECT_EQ(count(first, c.introducer), 16) << Printable(first);
    EXPECT_NE(first.find("\x1b[44m"), std::string::npos) << Printable(first);
    EXPECT_NE(first.find("\x1b[33m"), std::string::npos) << "colour 6 drawn as terminal colour 3";

    v.palette[6] = 22;
    std::string change;
    renderer.render(v, change);
    EXPECT_EQ(change, std::string(kBegin) + c.code + std::string(kEnd)) << Printable(change);

    std::string nothing;
    renderer.render(v, nothing);
    EXPECT_EQ(nothing, "");
    renderer.invalidate();
    std::string whole;
    renderer.render(v, whole);
    EXPECT_EQ(count(whole, c.introducer), 16) << "set again after a resume";
    EXPECT_NE(whole.find(c.code), std::string::npos);
  }
}

// On the Linux console on a framebuffer the palette code recolours only what is drawn
// after it: a register change draws again the cells that show its colour, as ink (not on
// a blank) or as ground (a bright one lit by blink among them), and no other cell.
TEST(FrameRenderer, OnAFramebufferConsoleARegisterChangeRedrawsTheCellsOfItsColour) {
  OutputRules rules = OutputRules::OfDepth(ColourDepth::k16);
  rules.palette = TerminalPalette::kConsole;
  rules.blinkLightsBackground = true;
  rules.brightInkIsBold = true;
  rules.paletteSparesDrawnCells = true;
  rules.repeat = false;
  FrameRenderer renderer(rules);
  testing::LinuxConsole console(pc::kColumns, pc::kRows,
                                testing::LinuxConsole::Display::kFramebuffer);
  pc::Video v;
  v.blink = false;
  const auto fill = [&](int firstRow, int lastRow, pc::Cell cell) {
    for (int row = firstRow; row <= lastRow; ++row)
      for (int col = 1; col <= pc::kColumns; ++col)
        v.cells[static_cast<std::size_t>(pc::CellIndex(row, col))] = cell;
  };
  fill(1, 5, {'x', 0x16});    // ink 6 on ground 1
  fill(6, 10, {'y', 0x12});   // ink 2 on ground 1
  fill(11, 15, {' ', 0x96});  // blanks of ink 6 on ground 9
  fill(16, 25, {'z', 0x1B});  // ink 11 on ground 1
  std::string out;
  renderer.render(v, out);
  console.write(out);
  ASSERT_EQ(FirstDifference(v, console.screen()), "");

  struct Case {
    int textColour;
    std::uint8_t value;
    std::string redrawn;  // the characters drawn again
    int blanks;           // the blanks drawn again
  };
  const auto count = [](const std::string& s, char c) {
    return static_cast<int>(std::count(s.begin(), s.end(), c));
  };
  for (const Case& c :
       {Case{6, 22, "x", 0}, Case{9, 36, "", 400}, Case{11, 5, "z", 0}, Case{1, 18, "xyz", 0}}) {
    SCOPED_TRACE(c.textColour);
    v.palette[static_cast<std::size_t>(c.textColour)] = c.value;
    out.clear();
    renderer.render(v, out);
    console.write(out);
    EXPECT_EQ(FirstDifference(v, console.screen()), "") << Printable(out);
    for (const auto& [ch, cells] : {std::pair{'x', 400}, std::pair{'y', 400}, std::pair{'z', 800}})
      EXPECT_EQ(count(out, ch), c.redrawn.find(ch) == std::string::npos ? 0 : cells) << ch;
    EXPECT_EQ(count(out, ' '), c.blanks);
  }
  EXPECT_EQ(console.notModelled(), "");
}

TEST(FrameRenderer, NoticeFitsTinyTerminals) {
  for (int columns : {1, 10, 26, 79}) {
    for (const auto& line : SmallTerminalNotice(columns, 3)) {
      EXPECT_LE(static_cast<int>(line.size()), columns) << columns;
    }
  }
  EXPECT_EQ(SmallTerminalNotice(79, 24)[0], "Terminal too small: 79 x 24");
}

}  // namespace
}  // namespace zz::terminal
