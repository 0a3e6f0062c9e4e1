// However the program ends, the terminal is given back: the alternate screen left, the
// cursor shown, mouse reporting off, the modes as they were.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <csignal>

#include "e2e/screens.h"
#include "support/printable.h"
#include "support/pty_session.h"

namespace zz::e2e {
namespace {

using testing::PtyOptions;
using testing::PtySession;
using namespace std::chrono_literals;

using testing::Printable;

// xterm-256color's keypad transmit mode, on and off.
constexpr std::string_view kKeypadOn = "\x1b[?1h\x1b=";
constexpr std::string_view kKeypadOff = "\x1b[?1l\x1b>";

// Whether the output leaves the terminal in keypad transmit mode.
bool KeypadOn(const std::string& out) {
  const std::size_t on = out.rfind(kKeypadOn);
  const std::size_t off = out.rfind(kKeypadOff);
  return on != std::string::npos && (off == std::string::npos || off < on);
}

void ExpectTerminalGivenBack(const PtySession& session, const char* how) {
  const auto& s = session.screen();
  EXPECT_NE(session.output().find(kKeypadOn), std::string::npos) << how << ": keypad mode at start";
  EXPECT_FALSE(KeypadOn(session.output())) << how << ": keypad mode left on";
  EXPECT_FALSE(s.altScreen()) << how;
  EXPECT_TRUE(s.cursorVisible()) << how;
  EXPECT_EQ(s.mouseMode(), 0) << how;
  EXPECT_NE(session.output().rfind("\x1b[0m"), std::string::npos) << how;
}

TEST(Restore, EveryWayOfEndingGivesTheTerminalBack) {
  struct Case {
    const char* how;
    std::string keys;  // typed, or empty
    int signal;        // sent, or 0
    int exitStatus;    // -1: ended by the signal itself
  };
  const Case kCases[] = {
      {"Q", "Q", 0, 0},
      {"Ctrl+C", "\x03", 0, 130},
      {"SIGTERM", "", SIGTERM, -1},
      {"SIGHUP", "", SIGHUP, -1},
      {"SIGINT", "", SIGINT, -1},
      {"SIGQUIT", "", SIGQUIT, -1},
      {"SIGSEGV", "", SIGSEGV, -1},
  };
  PtyOptions options;
#ifdef ZZ_SANITIZED
  // The sanitizer ends its report of the crash by aborting, whatever the caller's options.
  options.environment.emplace_back("ASAN_OPTIONS", "abort_on_error=1");
#endif
  for (const auto& c : kCases) {
    PtySession session(options);
    ASSERT_TRUE(session.waitFor([](auto& s) { return ShowsMainMenu(s); })) << c.how;
    if (!c.keys.empty()) session.type(c.keys);
    if (c.signal != 0) session.signal(c.signal);
    const auto status = session.waitExit();
    ASSERT_TRUE(status.has_value()) << c.how << " did not end the program\n"
                                    << session.screen().dump();
    if (c.exitStatus >= 0) {
      EXPECT_TRUE(WIFEXITED(*status)) << c.how;
      EXPECT_EQ(WEXITSTATUS(*status), c.exitStatus) << c.how;
    } else {
      EXPECT_TRUE(WIFSIGNALED(*status)) << c.how << " status " << *status;
#ifdef ZZ_SANITIZED
      // The sanitizer's report of the crash ends by aborting.
      const int expected = c.signal == SIGSEGV ? SIGABRT : c.signal;
#else
      const int expected = c.signal;
#endif
      EXPECT_EQ(WTERMSIG(*status), expected) << c.how;
    }
    ExpectTerminalGivenBack(session, c.how);
    if (::testing::Test::HasFailure()) {
      const std::string& out = session.output();
      ADD_FAILURE() << c.how << ": the last bytes the program wrote: "
                    << Printable(out.substr(out.size() > 200 ? out.size() - 200 : 0));
      return;
    }
  }
}

TEST(Restore, EveryStopGivesTheTerminalBackAndTheScreenComesBackWhole) {
  const std::pair<const char*, int> kWays[] = {
      {"Ctrl+Z", 0}, {"SIGTSTP", SIGTSTP}, {"SIGTTIN", SIGTTIN}, {"SIGTTOU", SIGTTOU}};
  for (const auto& [how, stop] : kWays) {
    SCOPED_TRACE(how);
    PtySession session;
    ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 1); }));
    session.type("\x1b[B");
    ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 2); }));
    if (stop == 0) {
      session.type("\x1a");
    } else {
      session.signal(stop);
    }
    ASSERT_TRUE(session.waitFor([&](auto& s) { return !s.altScreen() && session.stopped(); }))
        << "not suspended";
    EXPECT_TRUE(session.screen().cursorVisible());
    EXPECT_EQ(session.screen().mouseMode(), 0);
    EXPECT_FALSE(KeypadOn(session.output()));

    session.signal(SIGCONT);
    ASSERT_TRUE(session.waitFor([](auto& s) { return s.altScreen() && MenuWithHighlightOn(s, 2); }))
        << session.screen().dump();
    EXPECT_FALSE(session.screen().cursorVisible());
    EXPECT_EQ(session.screen().mouseMode(), 3);
    EXPECT_TRUE(KeypadOn(session.output()));
    session.type("\x1b[A");
    EXPECT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 1); }))
        << "keys work after the resume";
  }
}

// A terminal without an alternate screen (GNU screen by default, xterm with titeInhibit)
// shows what was drawn before the program left it: the window is cleared first.
TEST(Restore, TheQuitClearsTheWindowBeforeLeavingTheAlternateScreen) {
  PtySession session;
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 1); }));
  session.type("Q");
  ASSERT_TRUE(session.waitExit().has_value());
  session.pump(50ms);
  const std::string& out = session.output();
  const std::size_t leave = out.rfind("\x1b[?1049l");
  ASSERT_NE(leave, std::string::npos);
  testing::EmulatedTerminal withoutAlternateScreen(80, 25);
  withoutAlternateScreen.write(out.substr(0, leave));
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(withoutAlternateScreen.text(row, 1, 80), std::string(80, ' '))
        << "row " << row << "\n"
        << withoutAlternateScreen.dump();
    EXPECT_TRUE(withoutAlternateScreen.cell(row, 1).bg.isDefault) << "row " << row;
  }
}

// Some terminals print the parts of a question they do not know (qterminal the p of
// DECRQM): the start-up query goes out only after the switch to the alternate screen,
// whose first frame covers whatever it left, and nothing lands on the user's own screen.
TEST(Restore, TheStartUpQueryGoesOutOnTheAlternateScreen) {
  struct Case {
    const char* what;
    PtyOptions options;
  };
  const Case kCases[] = {
      {"xterm-256color", PtyOptions()},
      {"xterm, asked for its colours", PtyOptions::Terminal("xterm", "")},
  };
  // The questions: device attributes, the cursor's position, a mode, a pen, a colour.
  constexpr std::string_view kQuestions[] = {"\x1b[c", "\x1b[6n", "$p", "\x1bP$q", "\x1b]4;"};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    PtySession session(c.options);
    ASSERT_TRUE(session.waitFor([](auto& s) { return ShowsMainMenu(s); }));
    const std::string& out = session.output();
    const std::size_t enter = out.find("\x1b[?1049h");
    ASSERT_NE(enter, std::string::npos);
    EXPECT_EQ(enter, 0u) << "written before the alternate screen: "
                         << Printable(out.substr(0, enter));
    EXPECT_NE(out.find("\x1b[6n"), std::string::npos) << "the repeat is not asked about";
    for (const std::string_view question : kQuestions) {
      const std::size_t at = out.find(question);
      if (at != std::string::npos) {
        EXPECT_GT(at, enter) << Printable(std::string(question));
      }
    }
  }
}

TEST(Restore, WithoutJobControlCtrlZLeavesTheScreenAlone) {
  PtyOptions options;
  options.jobControl = false;
  PtySession session(options);
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 1); }));
  const std::size_t before = session.outputSize();
  session.type("\x1a");
  session.pump(200ms);
  EXPECT_FALSE(session.stopped());
  EXPECT_EQ(session.output().find("\x1b[?1049l", before), std::string::npos)
      << "the terminal was given back although nothing could stop the program";
  session.type("\x1b[B");
  EXPECT_TRUE(session.waitFor([](auto& s) { return s.altScreen() && MenuWithHighlightOn(s, 2); }));
}

}  // namespace
}  // namespace zz::e2e
