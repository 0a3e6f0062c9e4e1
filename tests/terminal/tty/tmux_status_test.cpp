// Asking tmux whether its status line is on, with a stand-in `tmux` first on PATH that
// answers as the test says (or not at all).
#include "terminal/tty/tmux_status.h"

#include <poll.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/temp_dir.h"

namespace zz::terminal {
namespace {

using namespace std::chrono_literals;
using Clock = TmuxStatusQuery::Clock;

class TmuxStatus : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* path = std::getenv("PATH");
    savedPath_ = path != nullptr ? path : "";
    setenv("PATH", (bin_.str() + ":" + savedPath_).c_str(), 1);
    const char* pane = std::getenv("TMUX_PANE");
    hadPane_ = pane != nullptr;
    if (hadPane_) savedPane_ = pane;
    setenv("TMUX_PANE", "%7", 1);
  }
  void TearDown() override {
    setenv("PATH", savedPath_.c_str(), 1);
    if (hadPane_) {
      setenv("TMUX_PANE", savedPane_.c_str(), 1);
    } else {
      unsetenv("TMUX_PANE");
    }
  }

  // The stand-in tmux: a shell script.
  void tmuxDoes(const std::string& script) const {
    bin_.write("tmux", "#!/bin/sh\n" + script + "\n");
    chmod((bin_ / "tmux").c_str(), 0755);
  }

  // Asks and waits for the question to end, as the host's poll does.
  static bool Answer(TmuxStatusQuery& query) {
    query.ask(Clock::now());
    const auto until = Clock::now() + 20s;
    while (query.fd() >= 0 && Clock::now() < until) {
      pollfd p{query.fd(), POLLIN, 0};
      poll(&p, 1, 100);
      if (query.collect(Clock::now())) return true;
    }
    return false;
  }

  testing::TempDir bin_;
  std::string savedPath_;
  std::string savedPane_;
  bool hadPane_ = false;
};

TEST_F(TmuxStatus, TakesTmuxsAnswerForThePaneTheProgramRunsIn) {
  struct Case {
    const char* script;
    bool on;
  };
  const Case kCases[] = {
      {R"(test "$*" = "display-message -p -t %7 #{status}" && echo on)", true},
      {"echo off", false},
      {"echo 2", true},  // two status lines
      {"echo 'no server running' >&2; exit 1", false},
  };
  for (const auto& c : kCases) {
    tmuxDoes(c.script);
    TmuxStatusQuery query;
    ASSERT_TRUE(Answer(query)) << c.script;
    EXPECT_EQ(query.statusLineOn(), c.on) << c.script;
    EXPECT_EQ(query.fd(), -1);
    EXPECT_FALSE(query.deadline().has_value());
  }
}

TEST_F(TmuxStatus, ATmuxThatDoesNotAnswerIsGivenUp) {
  tmuxDoes("echo on; exit 0");
  TmuxStatusQuery query;
  ASSERT_TRUE(Answer(query));
  ASSERT_TRUE(query.statusLineOn());

  tmuxDoes("exec sleep 60");
  const auto start = Clock::now();
  query.ask(start);
  ASSERT_GE(query.fd(), 0);
  ASSERT_TRUE(query.deadline().has_value());
  EXPECT_LE(*query.deadline(), start + TmuxStatusQuery::kPatience);
  EXPECT_FALSE(query.collect(start)) << "still waiting";
  // At the deadline the question ends without an answer, and the child is gone.
  EXPECT_TRUE(query.collect(*query.deadline()));
  EXPECT_FALSE(query.statusLineOn());
  EXPECT_EQ(query.fd(), -1);
  EXPECT_LT(Clock::now() - start, 10s);
}

TEST_F(TmuxStatus, NoTmuxNoStatusLine) {
  setenv("PATH", bin_.str().c_str(), 1);  // a directory without tmux
  TmuxStatusQuery query;
  query.ask(Clock::now());
  EXPECT_EQ(query.fd(), -1);
  EXPECT_FALSE(query.statusLineOn());
}

}  // namespace
}  // namespace zz::terminal
