// The terminal device: output never blocks the program, and a descriptor shared with the
// shell gets its mode back.
#include "terminal/tty/tty.h"

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace zz::terminal {
namespace {

using Clock = std::chrono::steady_clock;

bool NonBlocking(int fd) {
  return (fcntl(fd, F_GETFL) & O_NONBLOCK) != 0;
}

struct Pty {
  Pty() {
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) std::abort();
  }
  ~Pty() {
    close(master);
    close(slave);
  }
  int master = -1;
  int slave = -1;
};

// Nothing reads the terminal: what it cannot take is left unwritten, at once, and a whole
// write gives up after its timeout; the shell's descriptor keeps blocking.
TEST(Tty, AStalledTerminalNeverHoldsTheProgram) {
  Pty pty;
  Tty tty(pty.slave, pty.slave);
  ASSERT_TRUE(tty.enterRawMode());
  EXPECT_NE(tty.out(), pty.slave) << "a descriptor of the program's own";
  EXPECT_FALSE(NonBlocking(pty.slave));
  const std::string megabyte(1 << 20, 'x');
  const auto start = Clock::now();
  const long taken = tty.writeSome(megabyte);
  EXPECT_GT(taken, 0);
  EXPECT_LT(taken, static_cast<long>(megabyte.size()));
  EXPECT_FALSE(tty.writeAll(megabyte));
  EXPECT_LT(Clock::now() - start, Tty::kWriteTimeout + std::chrono::milliseconds(500));
  tty.restoreModes();
}

// Where the terminal cannot be opened again by name, the shared descriptor is switched
// for the run, and switched back before the shell has it again.
TEST(Tty, ASharedDescriptorGetsItsModeBack) {
  Pty pty;
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  {
    Tty tty(pty.slave, pipeFds[1]);  // output with no name to open again
    ASSERT_TRUE(tty.enterRawMode());
    EXPECT_EQ(tty.out(), pipeFds[1]);
    EXPECT_TRUE(NonBlocking(pipeFds[1]));
    EXPECT_GE(tty.sharedFlagsToRestore(), 0);
    const std::string megabyte(1 << 20, 'x');
    EXPECT_LT(tty.writeSome(megabyte), static_cast<long>(megabyte.size()));
    tty.restoreModes();
    tty.restoreSharedFlags();
    EXPECT_FALSE(NonBlocking(pipeFds[1]));
    ASSERT_TRUE(tty.enterRawMode());  // a resume
    EXPECT_TRUE(NonBlocking(pipeFds[1]));
  }
  EXPECT_FALSE(NonBlocking(pipeFds[1])) << "given back at the end";
  close(pipeFds[0]);
  close(pipeFds[1]);
}

// One terminal however it is opened; two terminals, or a terminal and a pipe, are not.
TEST(Tty, SameTerminalIsTheLineNotTheDescriptor) {
  Pty first;
  Pty second;
  char name[256];
  ASSERT_EQ(ttyname_r(first.slave, name, sizeof name), 0);
  const int again = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(again, 0);
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  EXPECT_TRUE(SameTerminal(first.slave, first.slave));
  EXPECT_TRUE(SameTerminal(first.slave, again)) << "opened again by its name";
  EXPECT_FALSE(SameTerminal(first.slave, second.slave));
  EXPECT_FALSE(SameTerminal(first.slave, pipeFds[1]));
  close(again);
  close(pipeFds[0]);
  close(pipeFds[1]);
}

}  // namespace
}  // namespace zz::terminal
