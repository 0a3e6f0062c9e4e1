// The sound library stays silent: whatever it has to say about missing or busy devices
// would otherwise land on the program's screen.
#include "terminal/sound/alsa_sink.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace zz::terminal {
namespace {

TEST(AlsaSink, OpeningTheDeviceWritesNothingToTheTerminal) {
  if (MakeAlsaSink() == nullptr) GTEST_SKIP() << "no ALSA library on this system";
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Everything the library might print goes where the terminal would be.
    dup2(pipeFds[1], STDERR_FILENO);
    dup2(pipeFds[1], STDOUT_FILENO);
    auto sink = MakeAlsaSink();
    const bool opened = sink->open();
    if (opened) {
      const std::array<std::int16_t, 480> silence{};
      sink->write(silence);
      sink->finish();
    }
    _exit(opened ? 0 : 3);
  }
  close(pipeFds[1]);
  std::string printed;
  std::array<char, 512> buffer{};
  for (ssize_t n; (n = read(pipeFds[0], buffer.data(), buffer.size())) > 0;)
    printed.append(buffer.data(), static_cast<std::size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(printed, "") << (WEXITSTATUS(status) == 0 ? "device opened" : "no device");
}

}  // namespace
}  // namespace zz::terminal
