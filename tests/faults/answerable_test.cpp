// The program always answers: Ctrl+C acts when typed whatever is queued before it, a
// terminal that stops reading output cannot keep a signal from ending it, every signal
// that ends it gives the terminal back first, and a click waits in the driver for the
// screen that looks for it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "e2e/screen_roads.h"
#include "e2e/screens.h"
#include "ending.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace zz::faults {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::PtyOptions;
using testing::PtySession;

// Waits for the program to end without reading any of its output.
std::optional<int> EndedWithoutReading(PtySession& session, std::chrono::milliseconds within) {
  const auto until = Clock::now() + within;
  while (!session.status() && Clock::now() < until) std::this_thread::sleep_for(5ms);
  return session.status();
}

// Each key without a function in the palette selector plays three tones; a paste of them
// used to hold Ctrl+C behind it for minutes.
TEST(Answerable, CtrlCBehindTwoThousandKeysInThePaletteSelector) {
  PtyOptions options;
  options.environment.emplace_back("ALSA_CONFIG_PATH", "/nonexistent/asound.conf");
  PtySession session(options);
  e2e::OpenPaletteSelector(session);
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

// The end comes while the start-up query waits for the terminal's answer (a terminal that
// answers nothing), in raw mode on the alternate screen: a request to end, a crash, or
// Ctrl+C typed meanwhile, which acts once the wait is over.
TEST(Answerable, EndingDuringTheStartUpQueryGivesTheTerminalBack) {
  struct Case {
    int signal;      // sent, or 0 for Ctrl+C typed
    int exitStatus;  // -1: ended by the signal
  };
  const Case kCases[] = {{SIGTERM, -1}, {SIGHUP, -1}, {SIGUSR1, -1}, {SIGSEGV, -1}, {0, 130}};
  for (const Case& c : kCases) {
    const std::string how = c.signal != 0 ? strsignal(c.signal) : "Ctrl+C";
    PtyOptions options = PtyOptions::Terminal("xterm", "");
    options.queryReply.clear();
#ifdef ZZ_SANITIZED
    options.environment.emplace_back("ASAN_OPTIONS", "abort_on_error=1");
#endif
    PtySession session(options);
    ASSERT_TRUE(session.waitFor([&](auto&) {
      return session.output().find("\x1b[c") != std::string::npos;
    })) << how;
    if (c.signal != 0) {
      session.signal(c.signal);
    } else {
      session.offer("\x03");
    }
    const auto status = session.waitExit(3s);
    if (c.exitStatus >= 0) {
      EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == c.exitStatus)
          << how << ": " << Describe(status);
    } else {
      // The sanitizer's report of a crash ends by aborting.
      EXPECT_TRUE(status && WIFSIGNALED(*status) &&
                  (WTERMSIG(*status) == c.signal || c.signal == SIGSEGV))
          << how << ": " << Describe(status);
    }
    session.pump(50ms);
    ExpectTerminalGivenBack(session, how);
  }
}

// The palette selector takes no mouse; a click made there waits in the driver, and the
// colour selector's first poll finds it: the left button is Enter there.
TEST(Answerable, AClickInThePaletteSelectorActsInTheColourSelectorAtOnce) {
  const auto after = [](std::string_view inPalette, std::string_view inSelector) {
    PtySession session;
    e2e::OpenPaletteSelector(session);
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

// The peak resident memory of a process in KiB, from its status.
long PeakKiB(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

// A window that reports itself 3000 x 3000 to an entry without back-colour erase, whose
// black ground is written out as blanks: the program stays small and answers keys. The
// output is read and thrown away here; an emulator of that size would be the test's cost.
TEST(Answerable, AHugeWindowCostsNoMemoryAndKeysStillAct) {
  winsize size{};
  size.ws_col = 3000;
  size.ws_row = 3000;
  int master = -1;
  testing::TempDir dir;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    setenv("TERM", "tmux-256color", 1);
    unsetenv("COLORTERM");
    unsetenv("TMUX");
    setenv("LANG", "C.UTF-8", 1);
    execl(testing::ProgramPath(), testing::ProgramPath(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string seen;
  long peak = 0;
  bool typed = false;
  std::optional<int> status;
  const auto start = Clock::now();
  while (!status && Clock::now() - start < 10s) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 10) > 0) {
      std::array<char, 65536> buffer;
      const ssize_t n = read(master, buffer.data(), buffer.size());
      if (n > 0) seen.append(buffer.data(), static_cast<std::size_t>(n));
      if (seen.size() > 4096) seen.erase(0, seen.size() - 4096);
    }
    peak = std::max(peak, PeakKiB(pid));
    // Once the main menu is up (its frame has ended), q quits.
    if (!typed && seen.find("Select Option") != std::string::npos) {
      ASSERT_EQ(write(master, "q", 1), 1);
      typed = true;
    }
    int wait = 0;
    if (waitpid(pid, &wait, WNOHANG) == pid) status = wait;
  }
  if (!status) kill(pid, SIGKILL);
  close(master);
  if (!status) waitpid(pid, nullptr, 0);
  EXPECT_TRUE(typed) << "the main menu never showed";
  ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Describe(status);
  EXPECT_LT(Clock::now() - start, 3s);
  EXPECT_LT(peak, 64 * 1024) << "KiB";
}

}  // namespace
}  // namespace zz::faults
