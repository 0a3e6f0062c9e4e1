#pragma once
// Whether tmux's status line takes a row of the window, asked of tmux itself
// (`tmux display-message -p '#{status}'`, through the TMUX of the environment) when the
// notice of a too small window could advise turning it off. The question runs in a child
// process whose answer comes through a pipe that the host watches beside the terminal, so
// the program goes on reading keys meanwhile; a tmux that gives no answer within a second
// counts as one without a status line.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>

namespace zz::terminal {

class TmuxStatusQuery {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kPatience{1};

  TmuxStatusQuery() = default;
  ~TmuxStatusQuery() { stop(); }
  TmuxStatusQuery(const TmuxStatusQuery&) = delete;
  TmuxStatusQuery& operator=(const TmuxStatusQuery&) = delete;

  // Asks tmux, unless a question is under way.
  void ask(Clock::time_point now);
  // The pipe to watch while a question is under way, else -1; and when to give up.
  int fd() const { return fd_; }
  std::optional<Clock::time_point> deadline() const;
  // Takes what tmux has written. True when the question has ended: answered, failed, or
  // given up at the deadline.
  bool collect(Clock::time_point now);
  // The status line is on, as tmux last answered.
  bool statusLineOn() const { return on_; }

 private:
  void stop();

  pid_t child_ = -1;
  int fd_ = -1;
  Clock::time_point deadline_{};
  std::string answer_;
  bool on_ = false;
};

}  // namespace zz::terminal
