#pragma once
// What only tmux can tell, asked of tmux itself in one question
// (`tmux display-message -p -t <pane> '#{status} #{client_termfeatures}'`, through the
// TMUX of the environment):
// - whether its status line takes a row of the window, so that the notice of a too small
//   window can advise turning it off;
// - whether its client has tmux's RGB feature (tmux 3.2 and later list it, however it
//   was given: the outer terminal's entry, the terminal-features or terminal-overrides
//   settings, tmux -T, or what the outer terminal answered tmux), without which tmux turns
//   every 24-bit colour into one of 256; an older tmux answers no features.
// The question is asked at start, beside the terminal's start-up query and within its
// time, and again when a window too small could have its notice advise turning the
// status line off. It runs in a child process whose answer comes through a pipe watched
// beside the terminal, so the program goes on meanwhile; a tmux that gives no answer in
// time counts as one without a status line and without the RGB feature.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/tty/signals.h"

namespace zz::terminal {

// tmux's answer, a line of the status option's value ("off", "on" or the number of lines)
// and the client's features separated by commas.
struct TmuxAnswer {
  bool statusLine = false;
  bool rgb = false;
};
TmuxAnswer ReadTmuxAnswer(std::string_view answer);

class TmuxQuery {
 public:
  using Clock = std::chrono::steady_clock;
  // How long a question asked while the program runs may take.
  static constexpr std::chrono::seconds kPatience{1};

  TmuxQuery() = default;
  ~TmuxQuery() { cancel(); }
  TmuxQuery(const TmuxQuery&) = delete;
  TmuxQuery& operator=(const TmuxQuery&) = delete;

  // Asks tmux, unless a question is under way; it is given up after the patience.
  void ask(Clock::time_point now, Clock::duration patience = kPatience);
  // The pipe to watch while a question is under way, else -1; and when to give up.
  int fd() const { return fd_; }
  std::optional<Clock::time_point> deadline() const;
  // Takes what tmux has written. True when the question has ended: answered, failed, or
  // given up at the deadline.
  bool collect(Clock::time_point now);
  // Ends a question under way without its answer: the child is ended and waited for.
  // Every way out of the program that skips the destructors calls it first.
  void cancel();

  // Whether the last question that ended was answered, and what tmux answered.
  bool answered() const { return answered_; }
  const TmuxAnswer& answer() const { return answer_; }

 private:
  // Ends the question, with tmux's answer or without one; true.
  bool finish(bool answered);
  pid_t child_ = -1;
  int fd_ = -1;
  Clock::time_point deadline_{};
  std::string text_;
  bool answered_ = false;
  TmuxAnswer answer_;
};

// Waits, where nothing else is waited for (at start), until the question under way ends:
// answered, failed or given up at its deadline; or until a request to end the program
// arrives, which is left for the caller.
void AwaitTmuxAnswer(TmuxQuery& query, SignalEvents& signals);

}  // namespace zz::terminal
