// Signals as events through the pipe: however many of one signal arrive before the host
// reads them, they are one event, and they cannot crowd out another signal.
#include "terminal/tty/signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

namespace zz::terminal {
namespace {

TEST(SignalEvents, AStormOfOneSignalIsOneEventAndLosesNoOther) {
  SignalEvents events;
  ASSERT_TRUE(events.install());
  // More than a pipe holds, had each signal a byte of its own.
  for (int i = 0; i < 100000; ++i) raise(SIGWINCH);
  raise(SIGUSR1);
  for (int i = 0; i < 100000; ++i) raise(SIGWINCH);
  const std::vector<int> taken = events.take();
  EXPECT_EQ(std::count(taken.begin(), taken.end(), SIGWINCH), 1);
  EXPECT_EQ(std::count(taken.begin(), taken.end(), SIGUSR1), 1);
  // Once taken, the same signal is an event again.
  raise(SIGWINCH);
  EXPECT_EQ(events.take(), std::vector<int>{SIGWINCH});
  EXPECT_TRUE(events.take().empty());
}

}  // namespace
}  // namespace zz::terminal
