// Asking tmux about its status line and its client's RGB feature, with a stand-in `tmux`
// first on PATH that answers as the test says (or not at all).
#include "terminal/caps/tmux_query.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "support/temp_dir.h"

namespace zz::terminal {
namespace {

using namespace std::chrono_literals;
using Clock = TmuxQuery::Clock;

// What tmux 3.3a answers, and what older ones do (no features).
TEST(TmuxAnswer, TheStatusLineAndTheRgbFeature) {
  struct Case {
    const char* answer;
    bool statusLine, rgb;
  };
  const Case kCases[] = {
      {"on bpaste,ccolour,clipboard,cstyle,focus,title\n", true, false},
      {"on bpaste,ccolour,clipboard,cstyle,focus,RGB,title\n", true, true},
      {"off RGB\n", false, true},
      {"2 256,RGB\n", true, true},  // two status lines
      {"0 RGB", false, true},
      {"on \n", true, false},  // tmux before 3.2, or no client
      {"off\n", false, false},
      {"on RGBX,xRGB,rgb\n", true, false},  // only the feature itself
      {"on title\nRGB\n", true, false},     // one line only
      {"", false, false},
  };
  for (const Case& c : kCases) {
    const TmuxAnswer a = ReadTmuxAnswer(c.answer);
    EXPECT_EQ(a.statusLine, c.statusLine) << c.answer;
    EXPECT_EQ(a.rgb, c.rgb) << c.answer;
  }
}

class TmuxQueryTest : public ::testing::Test {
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
  // A stand-in that notes its process id and then never answers.
  void tmuxHangs() const { tmuxDoes("echo $$ > " + (bin_ / "pid").string() + "; exec sleep 60"); }
  // Whether the hanging stand-in's process is gone (and waited for: no zombie either);
  // one ended before it noted its id is gone too.
  bool hungTmuxGone() const {
    const std::string pid = bin_.read("pid");
    if (pid.empty()) return true;
    return kill(std::stoi(pid), 0) != 0 && errno == ESRCH;
  }

  // Waits until the hanging stand-in has noted its process id: it runs.
  void awaitHungTmux() const {
    const auto start = Clock::now();
    while (bin_.read("pid").empty() && Clock::now() - start < 10s) poll(nullptr, 0, 5);
  }

  // Asks and waits for the question to end, as the host's poll does.
  static bool Answer(TmuxQuery& query) {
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

TEST_F(TmuxQueryTest, AsksTmuxOnceForThePaneTheProgramRunsIn) {
  struct Case {
    const char* script;
    bool answered, statusLine, rgb;
  };
  const Case kCases[] = {
      {R"(test "$*" = "display-message -p -t %7 #{status} #{client_termfeatures}" &&
          echo 'on bpaste,RGB,title')",
       true, true, true},
      {"echo 'off bpaste,title'", true, false, false},
      {"echo 'no server running' >&2; exit 1", false, false, false},
  };
  for (const auto& c : kCases) {
    tmuxDoes(c.script);
    TmuxQuery query;
    ASSERT_TRUE(Answer(query)) << c.script;
    EXPECT_EQ(query.answered(), c.answered) << c.script;
    EXPECT_EQ(query.answer().statusLine, c.statusLine) << c.script;
    EXPECT_EQ(query.answer().rgb, c.rgb) << c.script;
    EXPECT_EQ(query.fd(), -1);
    EXPECT_FALSE(query.deadline().has_value());
  }
}

TEST_F(TmuxQueryTest, ATmuxThatDoesNotAnswerIsGivenUp) {
  tmuxDoes("echo 'on RGB'; exit 0");
  TmuxQuery query;
  ASSERT_TRUE(Answer(query));
  ASSERT_TRUE(query.answer().statusLine);

  tmuxHangs();
  const auto start = Clock::now();
  query.ask(start);
  ASSERT_GE(query.fd(), 0);
  ASSERT_TRUE(query.deadline().has_value());
  EXPECT_LE(*query.deadline(), start + TmuxQuery::kPatience);
  EXPECT_FALSE(query.collect(start)) << "still waiting";
  awaitHungTmux();
  // At the deadline the question ends without an answer, and the child is gone.
  EXPECT_TRUE(query.collect(*query.deadline()));
  EXPECT_FALSE(query.answered());
  EXPECT_FALSE(query.answer().statusLine);
  EXPECT_FALSE(query.answer().rgb);
  EXPECT_EQ(query.fd(), -1);
  EXPECT_TRUE(hungTmuxGone());
  EXPECT_LT(Clock::now() - start, 10s);
}

TEST_F(TmuxQueryTest, NoTmuxNoAnswer) {
  setenv("PATH", bin_.str().c_str(), 1);  // a directory without tmux
  TmuxQuery query;
  query.ask(Clock::now());
  EXPECT_EQ(query.fd(), -1);
  EXPECT_FALSE(query.answered());
  EXPECT_FALSE(query.answer().rgb);
}

// At start the question is waited for within the time it was given, and no longer: a tmux
// that hangs costs that time and leaves no process behind; one that answers is waited for
// only until it does.
TEST_F(TmuxQueryTest, TheWaitAtStartEndsWithTheAnswerOrTheDeadline) {
  SignalEvents signals;
  ASSERT_TRUE(signals.install());
  tmuxDoes("echo 'off RGB'");
  TmuxQuery query;
  auto start = Clock::now();
  query.ask(start, 5s);
  AwaitTmuxAnswer(query, signals);
  EXPECT_LT(Clock::now() - start, 4s);
  EXPECT_TRUE(query.answered());
  EXPECT_TRUE(query.answer().rgb);

  tmuxHangs();
  start = Clock::now();
  query.ask(start, 100ms);
  AwaitTmuxAnswer(query, signals);
  EXPECT_GE(Clock::now() - start, 100ms);
  EXPECT_LT(Clock::now() - start, 3s);
  EXPECT_EQ(query.fd(), -1);
  EXPECT_FALSE(query.answered());
  EXPECT_FALSE(query.answer().rgb);
  EXPECT_TRUE(hungTmuxGone());
}

// A tmux that writes on and on without an answer is given up as soon as it has written
// more than an answer holds, and leaves no process behind.
TEST_F(TmuxQueryTest, ATmuxThatFloodsIsGivenUp) {
  SignalEvents signals;
  ASSERT_TRUE(signals.install());
  tmuxDoes("echo $$ > " + (bin_ / "pid").string() + "; exec cat /dev/zero");
  TmuxQuery query;
  const auto start = Clock::now();
  query.ask(start, 100ms);
  AwaitTmuxAnswer(query, signals);
  EXPECT_LT(Clock::now() - start, 3s);
  EXPECT_EQ(query.fd(), -1);
  EXPECT_FALSE(query.answered());
  EXPECT_TRUE(hungTmuxGone());
}

// A request to end (SIGTERM) during the wait ends it at once; the caller cancels the
// question, which leaves no process behind.
TEST_F(TmuxQueryTest, ARequestToEndEndsTheWait) {
  SignalEvents signals;
  ASSERT_TRUE(signals.install());
  tmuxHangs();
  TmuxQuery query;
  const auto start = Clock::now();
  query.ask(start, 20s);
  awaitHungTmux();
  kill(getpid(), SIGTERM);
  AwaitTmuxAnswer(query, signals);
  EXPECT_LT(Clock::now() - start, 15s);
  EXPECT_EQ(signals.endRequest(), SIGTERM);
  ASSERT_GE(query.fd(), 0) << "left to the caller";
  query.cancel();
  EXPECT_EQ(query.fd(), -1);
  EXPECT_TRUE(hungTmuxGone());
}

}  // namespace
}  // namespace zz::terminal
