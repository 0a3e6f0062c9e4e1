// The command line, and a start without a terminal.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "support/pty_session.h"

namespace zz::e2e {
namespace {

struct Result {
  int status = -1;
  std::string out, err;
};

// Runs the program with its standard input from /dev/null and its output into pipes.
Result RunWithoutTerminal(std::vector<std::string> arguments) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) std::abort();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    std::vector<char*> argv;
    // The name goes in before any pointer is taken, because inserting moves the strings and would
    // leave earlier data() pointers dangling. With {"--help"} the child gets zurazore, --help and
    // the closing null that execv needs.
    arguments.insert(arguments.begin(), "zurazore");
    argv.reserve(arguments.size() + 1);
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(testing::ProgramPath(), argv.data());
    // Reached only when execv fails. _exit leaves the test process's copied stdio buffers and exit
    // handlers alone, and 127 equals none of the statuses expected below.
    _exit(127);
  }
  // read reports the end only when no write end is open, so the parent gives up its own copies
  // first; otherwise the drain would wait forever.
  close(out[1]);
  close(err[1]);
  Result r;
  auto drain = [](int fd, std::string& into) {
    std::array<char, 4096> buffer{};
    for (ssize_t n; (n = read(fd, buffer.data(), buffer.size())) > 0;)
      into.append(buffer.data(), static_cast<std::size_t>(n));
    close(fd);
  };
  drain(out[0], r.out);
  drain(err[0], r.err);
  int status = 0;
  waitpid(pid, &status, 0);
  // An exit with 2 gives 2; a death by signal gives -1, which no expected status matches.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(Command, HelpAndVersion) {
  const Result help = RunWithoutTerminal({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("usage: zurazore")) << help.out;
  EXPECT_EQ(help.err, "");
  const Result version = RunWithoutTerminal({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("zurazore ") + ZZ_VERSION + "\n");
}

TEST(Command, AnythingElseIsAUsageError) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"QZ1.CFG"}, {"--colour"}, {"--help", "extra"}, {"-"}}) {
    const Result r = RunWithoutTerminal(args);
    EXPECT_EQ(r.status, 2) << args[0];
    EXPECT_TRUE(r.err.starts_with("usage: zurazore")) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

TEST(Command, WithoutATerminalItSaysSoInOneLine) {
  const Result r = RunWithoutTerminal({});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  ASSERT_FALSE(r.err.empty());
  // The first newline must also be the last character: "ab\n" has it at 2, which is size() - 1,
  // while a second line would put it earlier.
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  EXPECT_NE(r.err.find("terminal"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace zz::e2e
