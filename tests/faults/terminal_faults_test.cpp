// Terminal faults, end to end: the real program in a pseudo-terminal takes SIGTERM and
// SIGHUP in every screen, a megabyte of random bytes and mouse reports, a storm of
// resizes, a terminal that goes away and a closed standard output. It stays up or ends
// cleanly, gives the terminal back (screen, cursor, mouse reporting and line modes), and
// changes no configuration file that the user did not save.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <iostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "ending.h"
#include "fault_support.h"
#include "program_in_child.h"
#include "support/pty_session.h"
#include "support/read_file.h"
#include "support/temp_dir.h"

namespace zz::faults {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::EmulatedTerminal;
using testing::PtyOptions;
using testing::PtySession;

// The program in the test's directory, leading its own session: with no job control,
// nothing that it reads as typed can stop it.
PtyOptions InDirectory(const std::string& dir) {
  PtyOptions options;
  options.directory = dir;
  options.jobControl = false;
  return options;
}

// Whether any row of the screen shows the text.
bool Shows(const EmulatedTerminal& screen, std::string_view text) {
  for (int row = 1; row <= screen.rows(); ++row) {
    if (screen.find(row, text) > 0) return true;
  }
  return false;
}

bool ShowsMainMenu(const EmulatedTerminal& s) {
  return Shows(s, "Configuration File: QZ0.CFG") && Shows(s, "Select Option");
}

// The quit (status 0), Ctrl+C (130), or the terminal's own interrupt and quit signals:
// Ctrl+Z gives the terminal its ordinary modes for a moment, and where nothing stops the
// program (no job control here) the keys typed in that moment raise those signals.
bool EndedCleanly(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 130;
  return WIFSIGNALED(status) && (WTERMSIG(status) == SIGINT || WTERMSIG(status) == SIGQUIT);
}

// A screen and the keys that lead to it from the main menu, each step waited for.
struct Step {
  const char* keys;
  const char* shows;
};
struct ScreenPath {
  const char* name;
  std::vector<Step> steps;
};

const ScreenPath kScreens[] = {
    {"main menu", {}},
    {"colour selector", {{"Y", "QZ0.CFG Color Selector"}}},
    {"save prompt", {{"Y", "QZ0.CFG Color Selector"}, {"\x1b", "Save QZ0.CFG (Y/N/Oops)"}}},
    {"palette selector", {{"Y", "QZ0.CFG Color Selector"}, {"P", "keys to change palette"}}},
    {"colour gallery", {{"P", "QZ Color Gallery"}}},
    {"palette selector from the gallery",
     {{"P", "QZ Color Gallery"}, {"P", "keys to change palette"}}},
};

TEST(TerminalFaults, SigtermAndSighupInEveryScreenEndItAndChangeNoFile) {
  for (const ScreenPath& screen : kScreens) {
    for (int sig : {SIGTERM, SIGHUP}) {
      const std::string how = std::string(strsignal(sig)) + " in the " + screen.name;
      SCOPED_TRACE(how);
      zz::testing::TempDir dir;
      PtySession program(InDirectory(dir.str()));
      ASSERT_TRUE(program.waitFor(ShowsMainMenu)) << program.screen().dump();
      for (const Step& step : screen.steps) {
        ASSERT_TRUE(program.type(step.keys));
        ASSERT_TRUE(program.waitFor([&](const EmulatedTerminal& s) {
          return Shows(s, step.shows);
        })) << "waiting for \""
            << step.shows << "\"\n"
            << program.screen().dump();
      }
      const std::string file = dir.read("QZ0.CFG");
      program.signal(sig);
      const auto status = program.waitExit();
      ASSERT_TRUE(status.has_value()) << "still running";
      EXPECT_TRUE(WIFEXITED(*status) || (WIFSIGNALED(*status) && WTERMSIG(*status) == sig))
          << Describe(*status);
      ExpectTerminalGivenBack(program, how);
      EXPECT_EQ(dir.read("QZ0.CFG"), file);
      EXPECT_EQ(Entries(dir.str()), std::vector<std::string>{"QZ0.CFG"});
    }
  }
}

// Random bytes, typed as fast as the program reads them, with random mouse reports among
// them. Every ending the bytes hold (Q, Esc, Ctrl+C, item 3, a click on it) must be clean
// and give the terminal back; the rest then goes to a fresh start. A program that takes no
// input for a while is either stuck or sounding its three tones for every key in the
// palette selector: it must still be running and end on SIGTERM, and a fresh start takes
// the rest. The megabyte leaves out the keys that end, suspend or beep at once (Q, Ctrl+C,
// Ctrl+Z, P), so that it reaches the screens instead of ending in the first hundred bytes;
// a smaller run keeps every byte. The megabyte goes in pieces, each to programs of its own,
// as tests of their own that run side by side.
struct RandomRun {
  const char* name;  // the tests' names
  const char* what;
  std::size_t bytes;
  std::string_view without;
  std::size_t pieces;
};

const RandomRun kRandomRuns[] = {
    {"Megabyte", "a megabyte without Q, Ctrl+C, Ctrl+Z and P", 1u << 20,
     std::string_view("Qq\x03\x1aPp"), 8},
    {"EveryByte", "64 KiB of every byte", 64u << 10, {}, 1},
};

// A mouse report in xterm's SGR form: a press or motion (M) or a release (m) of any
// button, the wheel among them, with or without Shift, Alt and Ctrl, at a cell as often
// outside the 80 x 25 screen (column or row 0, or far beyond) as inside it.
std::string RandomMouseReport(std::mt19937& random) {
  static constexpr int kButtons[] = {0, 1, 2, 3, 32, 33, 34, 35, 64, 65, 66, 67};
  int button = kButtons[random() % std::size(kButtons)];
  if (random() % 4 == 0) button += 4 * static_cast<int>(random() % 8);
  const bool inside = random() % 2 == 0;
  const auto column = inside ? 1 + random() % 80 : random() % 2 == 0 ? 0 : 81 + random() % 9919;
  const auto row = inside ? 1 + random() % 25 : random() % 2 == 0 ? 0 : 26 + random() % 974;
  return "\x1b[<" + std::to_string(button) + ";" + std::to_string(column) + ";" +
         std::to_string(row) + (random() % 2 == 0 ? "M" : "m");
}

struct RandomPiece {
  std::string bytes;
  std::size_t reports = 0;
};

// `count` random bytes, and a mouse report after one byte in `mouseEvery` on average, in
// `pieces` pieces of as many random bytes each (a report goes with the byte before it).
std::vector<RandomPiece> RandomInput(std::size_t count, std::string_view without,
                                     std::uint32_t mouseEvery, std::uint32_t seed,
                                     std::size_t pieces) {
  std::mt19937 random(seed);
  std::vector<RandomPiece> input(pieces);
  for (std::size_t taken = 0; taken < count;) {
    const char c = static_cast<char>(random() & 0xFF);
    if (without.find(c) != std::string_view::npos) continue;
    RandomPiece& piece = input[taken * pieces / count];
    piece.bytes += c;
    ++taken;
    if (random() % mouseEvery == 0) {
      piece.bytes += RandomMouseReport(random);
      ++piece.reports;
    }
  }
  return input;
}

// A piece of one of the runs.
struct RandomPieceOf {
  std::size_t run;
  std::size_t piece;
};

std::vector<RandomPieceOf> AllRandomPieces() {
  std::vector<RandomPieceOf> all;
  for (std::size_t run = 0; run < std::size(kRandomRuns); ++run) {
    for (std::size_t piece = 0; piece < kRandomRuns[run].pieces; ++piece)
      all.push_back({run, piece});
  }
  return all;
}

// The piece's name in the tests' names.
void PrintTo(const RandomPieceOf& p, std::ostream* out) {
  const RandomRun& run = kRandomRuns[p.run];
  *out << run.name;
  if (run.pieces > 1) *out << p.piece + 1 << "of" << run.pieces;
}

class RandomBytes : public ::testing::TestWithParam<RandomPieceOf> {};

TEST_P(RandomBytes, NeitherCrashNorHangIt) {
  // Never more than this typed ahead of what the program has read, so that the bytes reach
  // it rather than wait in the terminal when it ends.
  constexpr std::size_t kAhead = 256;
  constexpr std::uint32_t kMouseEvery = 64;
  const RandomRun& run = kRandomRuns[GetParam().run];
  const std::string what = std::string(run.what) + ", piece " +
                           std::to_string(GetParam().piece + 1) + " of " +
                           std::to_string(run.pieces);
  SCOPED_TRACE(what);
  const std::vector<RandomPiece> input =
      RandomInput(run.bytes, run.without, kMouseEvery, 20261222, run.pieces);
  const RandomPiece& piece = input[GetParam().piece];
  const std::string& bytes = piece.bytes;
  zz::testing::TempDir dir;
  std::size_t sent = 0;
  int starts = 0, ends = 0, stuck = 0;
  const auto began = Clock::now();
  while (sent < bytes.size()) {
    PtySession program(InDirectory(dir.str()));
    ++starts;
    ASSERT_TRUE(program.waitFor(ShowsMainMenu)) << "start " << starts << "\n"
                                                << program.screen().dump();
    ASSERT_NE(program.screen().mouseMode(), 0) << "no mouse reporting: the reports mean nothing";
    auto progress = Clock::now();
    for (;;) {
      const std::string after = " after " + std::to_string(sent) + " bytes";
      if (const auto status = program.status()) {
        program.waitExit(1s);
        ++ends;
        ASSERT_TRUE(EndedCleanly(*status)) << Describe(*status) << after;
        ExpectTerminalGivenBack(program, Describe(*status) + after);
        break;
      }
      if (sent == bytes.size() || Clock::now() - progress > 300ms) {
        if (sent < bytes.size()) ++stuck;
        program.signal(SIGTERM);
        const auto status = program.waitExit();
        ASSERT_TRUE(status.has_value()) << "SIGTERM did not end it" << after;
        EXPECT_TRUE(WIFEXITED(*status) || (WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM))
            << Describe(*status) << after;
        ExpectTerminalGivenBack(program, "SIGTERM" + after);
        break;
      }
      const std::size_t unread = program.unread();
      const std::size_t taken = program.offer(
          std::string_view(bytes).substr(sent, unread < kAhead ? kAhead - unread : 0));
      if (taken > 0) progress = Clock::now();
      sent += taken;
      program.pump(taken > 0 ? 0ms : 1ms);
    }
  }
  std::cout << "[   INFO   ] " << what << " and " << piece.reports
            << " mouse reports: " << bytes.size() << " bytes in "
            << std::chrono::duration<double>(Clock::now() - began).count() << " s, " << starts
            << " starts, " << ends << " ended by the bytes, " << stuck << " times not reading\n";
}

INSTANTIATE_TEST_SUITE_P(TerminalFaults, RandomBytes, ::testing::ValuesIn(AllRandomPieces()));

bool ShowsSelector(const EmulatedTerminal& s) {
  return Shows(s, "QZ0.CFG Color Selector") && s.find(20, "Foreground: ") == 2 &&
         s.find(21, "Background: ") == 2;
}

TEST(TerminalFaults, AResizeStormEndsWithTheWholeScreenAndWorkingKeys) {
  struct Case {
    const char* screen;
    const char* keys;
    bool (*shown)(const EmulatedTerminal&);
    const char* leave;  // keys from there to the quit
  };
  const Case cases[] = {
      {"main menu", "", ShowsMainMenu, "Q"},
      {"colour selector", "Y", ShowsSelector, "\x1b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    zz::testing::TempDir dir;
    PtySession program(InDirectory(dir.str()));
    ASSERT_TRUE(program.waitFor(ShowsMainMenu));
    ASSERT_TRUE(program.type(c.keys));
    ASSERT_TRUE(program.waitFor(c.shown));
    std::mt19937 random(7);
    for (int i = 0; i < 300; ++i) {
      program.resize(20 + static_cast<int>(random() % 181), 5 + static_cast<int>(random() % 56));
      if (i % 8 == 0) program.pump(0ms);
    }
    program.resize(80, 25);
    EXPECT_TRUE(program.waitFor(c.shown)) << program.screen().dump();
    ASSERT_FALSE(program.status().has_value()) << "ended by the storm";
    // Keys still work: out of the screen and to the quit.
    ASSERT_TRUE(program.type(c.leave));
    if (std::string_view(c.leave) == "\x1b") {
      ASSERT_TRUE(
          program.waitFor([](const EmulatedTerminal& s) { return Shows(s, "Save QZ0.CFG"); }));
      ASSERT_TRUE(program.type("N"));
      ASSERT_TRUE(program.waitFor(ShowsMainMenu));
      ASSERT_TRUE(program.type("Q"));
    }
    const auto status = program.waitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Describe(*status);
    ExpectTerminalGivenBack(program, "after the storm");
  }
}

TEST(TerminalFaults, ATerminalThatGoesAwayEndsItAndChangesNoFile) {
  for (const ScreenPath& screen : kScreens) {
    SCOPED_TRACE(screen.name);
    zz::testing::TempDir dir;
    PtySession program(InDirectory(dir.str()));
    ASSERT_TRUE(program.waitFor(ShowsMainMenu));
    for (const Step& step : screen.steps) {
      ASSERT_TRUE(program.type(step.keys));
      ASSERT_TRUE(program.waitFor([&](const EmulatedTerminal& s) { return Shows(s, step.shows); }));
    }
    const std::string file = dir.read("QZ0.CFG");
    program.hangUp();
    const auto status = program.waitExit(5s);
    ASSERT_TRUE(status.has_value()) << "still running after its terminal went away";
    EXPECT_TRUE(WIFEXITED(*status) || (WIFSIGNALED(*status) && WTERMSIG(*status) == SIGHUP))
        << Describe(*status);
    EXPECT_EQ(dir.read("QZ0.CFG"), file);
    EXPECT_EQ(Entries(dir.str()), std::vector<std::string>{"QZ0.CFG"});
  }
}

TEST(TerminalFaults, ClosedStandardOutputIsAnErrorStatusNotACrash) {
  zz::testing::TempDir dir;
  const ProgramEnding ended = RunProgramInChild(dir.str(), [] { close(STDOUT_FILENO); });
  const int code = ended.status;
  const std::string& message = ended.errors;
  EXPECT_EQ(code, 1) << message;
  EXPECT_FALSE(message.empty());
  EXPECT_EQ(Entries(dir.str()), std::vector<std::string>{}) << "no file touched";
}

}  // namespace
}  // namespace zz::faults
