#pragma once
// How the program ended, in words for failure messages, and the check that it gave the
// terminal back: the alternate screen left, the cursor shown, mouse reporting off and the
// terminal's line modes exactly as before the start.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "support/pty_session.h"

namespace zz::faults {

inline std::string Describe(std::optional<int> status) {
  if (!status) return "still running";
  if (WIFEXITED(*status)) return "exit status " + std::to_string(WEXITSTATUS(*status));
  if (WIFSIGNALED(*status)) return std::string("signal ") + strsignal(WTERMSIG(*status));
  return "wait status " + std::to_string(*status);
}

inline void ExpectTerminalGivenBack(const testing::PtySession& session, const std::string& how) {
  EXPECT_FALSE(session.screen().altScreen()) << how;
  EXPECT_TRUE(session.screen().cursorVisible()) << how;
  EXPECT_EQ(session.screen().mouseMode(), 0) << how;
  EXPECT_TRUE(session.modesAsAtStart()) << how;
}

}  // namespace zz::faults
