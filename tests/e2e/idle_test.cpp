// Waiting costs nothing and input is answered at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "e2e/screens.h"
#include "support/pty_session.h"

namespace zz::e2e {
namespace {

using testing::PtySession;
using namespace std::chrono_literals;

TEST(Idle, WaitingUsesWellUnderOnePercentOfACore) {
  PtySession session;
  ASSERT_TRUE(session.waitFor([](auto& s) { return ShowsMainMenu(s); }));
  session.pump(300ms);  // start-up is done
  const double before = session.cpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  session.pump(4s);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double used = session.cpuSeconds() - before;
  ASSERT_GE(before, 0.0);
  EXPECT_LT(used / seconds, 0.01) << used << " s of processor time in " << seconds << " s";
}

TEST(Idle, AKeystrokeIsAnsweredWithoutWaitingForATick) {
  PtySession session;
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 1); }));
  std::vector<double> latencies;
  for (int i = 0; i < 11; ++i) {
    // Wait a little between keys, so that they fall anywhere within a tick.
    session.pump(std::chrono::milliseconds(13 + 7 * i));
    const int target = i % 2 == 0 ? 2 : 1;
    const auto sent = std::chrono::steady_clock::now();
    session.type(target == 2 ? "\x1b[B" : "\x1b[A");
    ASSERT_TRUE(session.waitFor([&](auto& s) { return MenuWithHighlightOn(s, target); }));
    latencies.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count());
  }
  std::sort(latencies.begin(), latencies.end());
  // A host that looked for input once a tick would answer after half a tick (27 ms) in
  // the middle case; one that wakes on input answers in about a millisecond.
  EXPECT_LT(latencies[latencies.size() / 2], 20.0)
      << "fastest " << latencies.front() << " ms, slowest " << latencies.back() << " ms";
}

}  // namespace
}  // namespace zz::e2e
