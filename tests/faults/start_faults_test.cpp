// What the program is started with: standard input and output on two different terminals
// are refused before either is touched, and a small stack limit either runs the program
// through its screens or is refused with a message, never a crash.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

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

using testing::EmulatedTerminal;
using testing::PtyOptions;
using testing::PtySession;

struct Pty {
  Pty() { ok = openpty(&master, &slave, nullptr, nullptr, nullptr) == 0; }
  ~Pty() {
    if (!ok) return;
    close(master);
    close(slave);
  }
  // Whatever the far side wrote, without waiting.
  std::string written() const {
    std::string bytes;
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    char buffer[256];
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) {
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
  }
  bool ok = false;
  int master = -1;
  int slave = -1;
};

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag;
}

TEST(StartFaults, InputAndOutputOnTwoTerminalsAreRefusedAndNeitherIsTouched) {
  Pty input;
  Pty output;
  ASSERT_TRUE(input.ok && output.ok);
  termios inputBefore{};
  termios outputBefore{};
  ASSERT_EQ(tcgetattr(input.slave, &inputBefore), 0);
  ASSERT_EQ(tcgetattr(output.slave, &outputBefore), 0);
  zz::testing::TempDir dir;
  const ProgramEnding ended = RunProgramInChild(dir.str(), [&] {
    setsid();
    dup2(input.slave, STDIN_FILENO);
    dup2(output.slave, STDOUT_FILENO);
    setenv("TERM", "xterm-256color", 1);
  });
  const int code = ended.status;
  const std::string& message = ended.errors;
  EXPECT_EQ(code, 1) << message;
  EXPECT_EQ(message, "zurazore: standard input and output must be the same terminal\n");
  EXPECT_EQ(output.written(), "") << "nothing sent to either terminal";
  EXPECT_EQ(input.written(), "");
  termios inputAfter{};
  termios outputAfter{};
  ASSERT_EQ(tcgetattr(input.slave, &inputAfter), 0);
  ASSERT_EQ(tcgetattr(output.slave, &outputAfter), 0);
  EXPECT_TRUE(SameModes(inputAfter, inputBefore));
  EXPECT_TRUE(SameModes(outputAfter, outputBefore));
  EXPECT_EQ(Entries(dir.str()), std::vector<std::string>{}) << "no file touched";
}

bool Shows(const EmulatedTerminal& screen, std::string_view text) {
  for (int row = 1; row <= screen.rows(); ++row) {
    if (screen.find(row, text) > 0) return true;
  }
  return false;
}

TEST(StartFaults, ASmallStackLimitRunsEveryScreenOrIsRefusedWithAMessage) {
  struct Limit {
    const char* what;
    const char* ulimit;  // the shell's command that sets it
    bool runs;
  };
  // 128 KiB as both limits is below what the program needed while its terminal host was a
  // 100 KB object on the stack; a soft limit under a higher hard one is raised.
  const Limit limits[] = {
      {"128 KiB, soft and hard", "ulimit -s 128", true},
      {"64 KiB soft, unlimited hard", "ulimit -H -s unlimited && ulimit -S -s 64", true},
      {"64 KiB, soft and hard", "ulimit -s 64", false},
  };
  for (const Limit& limit : limits) {
    SCOPED_TRACE(limit.what);
    PtyOptions options;
    options.wrapper = {"/bin/sh", "-c", std::string(limit.ulimit) + " && exec \"$0\""};
    PtySession session(options);
    if (!limit.runs) {
      const auto status = session.waitExit();
      ASSERT_TRUE(status && WIFEXITED(*status)) << Describe(status);
      EXPECT_EQ(WEXITSTATUS(*status), 1);
      EXPECT_TRUE(Shows(session.screen(), "the stack size limit (ulimit -s) is too small"));
      EXPECT_EQ(session.screen().altScreen(), false);
      EXPECT_TRUE(session.modesAsAtStart());
      continue;
    }
    // The main menu, the colour selector, the save prompt and a save, the gallery and the
    // palette selector with a beep, then back and the quit.
    const struct {
      const char* keys;
      const char* shows;
    } steps[] = {
        {"", "Select Option"},         {"Y", "QZ0.CFG Color Selector"},
        {"\x1b", "Save QZ0.CFG"},      {"Y", "Select Option"},
        {"P", "QZ Color Gallery"},     {"P", "keys to change palette"},
        {"x\x1b", "QZ Color Gallery"}, {"\x1b", "Select Option"},
    };
    for (const auto& step : steps) {
      ASSERT_TRUE(session.type(step.keys));
      ASSERT_TRUE(session.waitFor([&](const EmulatedTerminal& s) { return Shows(s, step.shows); }))
          << "waiting for " << step.shows << "; " << Describe(session.status());
    }
    ASSERT_TRUE(session.type("Q"));
    const auto status = session.waitExit();
    ASSERT_TRUE(status && WIFEXITED(*status)) << Describe(status);
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    ExpectTerminalGivenBack(session, limit.what);
  }
}

}  // namespace
}  // namespace zz::faults
