// The program always answers: Ctrl+C acts when typed whatever is queued before it, a
// terminal that stops reading output cannot keep a signal from ending it, every signal
// that ends it gives the terminal back first, and a click waits in the driver for the
// screen that looks for it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>

#include "e2e/screens.h"
#include "support/pty_session.h"

namespace zz::faults {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::EmulatedTerminal;
using testing::PtyOptions;
using testing::PtySession;

std::string Describe(std::optional<int> status) {
  if (!status) return "still running";
  if (WIFEXITED(*status)) return "exit status " + std::to_string(WEXITSTATUS(*status));
  if (WIFSIGNALED(*status)) return std::string("signal ") + strsignal(WTERMSIG(*status));
  return "wait status " + std::to_string(*status);
}

// Waits for the program to end without reading any of its output.
std::optional<int> EndedWithoutReading(PtySession& session, std::chrono::milliseconds within) {
  const auto until = Clock::now() + within;
  while (!session.status() && Clock::now() < until) std::this_thread::sleep_for(5ms);
  return session.status();
}

void ExpectTerminalGivenBack(const PtySession& session, const std::string& how) {
  EXPECT_FALSE(session.screen().altScreen()) << how;
  EXPECT_TRUE(session.screen().cursorVisible()) << how;
  EXPECT_EQ(session.screen().mouseMode(), 0) << how;
  EXPECT_TRUE(session.modesAsAtStart()) << how;
}

void OpenPaletteSelector(PtySession& session) {
  ASSERT_TRUE(session.waitFor([](auto& s) { return e2e::MenuWithHighlightOn(s, 1); }));
  session.type("\r");
  ASSERT_TRUE(session.waitFor([](auto& s) { return e2e::ShowsColourSelector(s); }));
  session.type("p");
  ASSERT_TRUE(session.waitFor([](auto& s) { return e2e::ShowsPaletteSelector(s); }))
      << session.screen().dump();
}

// Each key without a function in the palette selector plays three tones; a paste of them
// used to hold Ctrl+C behind it for minutes.
TEST(Answerable, CtrlCBehindTwoThousandKeysInThePaletteSelector) {
  PtyOptions options;
  options.environment.emplace_back("ALSA_CONFIG_PATH", "/nonexistent/asound.conf");
  PtySession session(options);
  OpenPaletteSelector(session);
  const auto start = Clock::now();
  ASSERT_TRUE(session.type(std::string(2000, 'x') + "\x03"));
  const auto status = session.waitExit(5s);
  EXPECT_LT(Clock::now() - start, 1500ms);
  ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 130) << Describe(status);
  ExpectTerminalGivenBack(session, "Ctrl+C");
}

// A stalled connection or a frozen emulator: the program's output fills the terminal's
// buffer and nothing takes more of it.
TEST(Answerable, SigtermEndsItWhileNothingReadsTheTerminal) {
  PtySession session;
  ASSERT_TRUE(session.waitFor([](auto& s) { return e2e::MenuWithHighlightOn(s, 1); }));
  session.type("\r");
  ASSERT_TRUE(session.waitFor([](auto& s) { return e2e::ShowsColourSelector(s); }));
  // Every resize draws the screen whole; none of it is read from here on.
  for (int i = 0; i < 60; ++i) {
    session.resize(80 + i % 2, 25);
    session.offer("\x1b[C\x1b[B");
    std::this_thread::sleep_for(5ms);
  }
  std::this_thread::sleep_for(200ms);
  session.signal(SIGTERM);
  const auto status = EndedWithoutReading(session, 2s);
  ASSERT_TRUE(status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << Describe(status);
  session.pump(100ms);
  ExpectTerminalGivenBack(session, "SIGTERM");
}

TEST(Answerable, EverySignalThatEndsItGivesTheTerminalBack) {
  for (const int sig :
       {SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGRTMIN + 2}) {
    const std::string how = strsignal(sig);
    PtySession session;
    ASSERT_TRUE(session.waitFor([](auto& s) { return e2e::MenuWithHighlightOn(s, 1); })) << how;
    session.signal(sig);
    const auto status = session.waitExit(3s);
    EXPECT_TRUE(status && WIFSIGNALED(*status) && WTERMSIG(*status) == sig)
        << how << ": " << Describe(status);
    ExpectTerminalGivenBack(session, how);
  }
}

// The signal arrives while the start-up query waits for the terminal's answer (a terminal
// that answers nothing), in raw mode.
TEST(Answerable, ASignalDuringTheStartUpQueryGivesTheTerminalBack) {
  for (const int sig : {SIGTERM, SIGHUP, SIGUSR1}) {
    const std::string how = strsignal(sig);
    PtyOptions options = PtyOptions::Terminal("xterm", "");
    options.queryReply.clear();
    PtySession session(options);
    ASSERT_TRUE(session.waitFor([&](auto&) {
      return session.output().find("\x1b[c") != std::string::npos;
    })) << how;
    session.signal(sig);
    const auto status = session.waitExit(3s);
    EXPECT_TRUE(status && WIFSIGNALED(*status) && WTERMSIG(*status) == sig)
        << how << ": " << Describe(status);
    EXPECT_TRUE(session.modesAsAtStart()) << how;
  }
}

// The palette selector takes no mouse; a click made there waits in the driver, and the
// colour selector's first poll finds it: the left button is Enter there.
TEST(Answerable, AClickInThePaletteSelectorActsInTheColourSelectorAtOnce) {
  const auto after = [](std::string_view inPalette, std::string_view inSelector) {
    PtySession session;
    OpenPaletteSelector(session);
    session.type(inPalette);
    session.pump(100ms);
    session.type("\x1b");
    EXPECT_TRUE(session.waitFor([](auto& s) { return e2e::ShowsColourSelector(s); }));
    session.type(inSelector);
    session.pump(700ms);
    return session.screen().dump();
  };
  const std::string clicked = after("\x1b[<0;10;12M\x1b[<0;10;12m", "");
  const std::string entered = after("", "\r");
  const std::string neither = after("", "");
  EXPECT_EQ(clicked, entered);
  EXPECT_NE(clicked, neither) << "Enter changes the screen";
}

}  // namespace
}  // namespace zz::faults
