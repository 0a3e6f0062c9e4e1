#include "terminal/caps/tmux_query.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <vector>

// POSIX has the program declare it; glibc's <unistd.h> does too only with _GNU_SOURCE.
extern char** environ;  // NOLINT(readability-redundant-declaration)

namespace zz::terminal {

TmuxAnswer ReadTmuxAnswer(std::string_view answer) {
  answer = answer.substr(0, answer.find('\n'));
  const std::size_t gap = answer.find(' ');
  const std::string_view status = answer.substr(0, gap);
  TmuxAnswer a;
  a.statusLine = !status.empty() && status != "off" && status != "0";
  std::string_view features = gap == std::string_view::npos ? "" : answer.substr(gap + 1);
  while (!features.empty()) {
    const std::size_t comma = features.find(',');
    if (features.substr(0, comma) == "RGB") a.rgb = true;
    features = comma == std::string_view::npos ? "" : features.substr(comma + 1);
  }
  return a;
}

void TmuxQuery::ask(Clock::time_point now, Clock::duration patience) {
  if (child_ > 0) return;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  // The pane the program runs in names its session, where several share the server.
  std::string command = "tmux";
  std::string display = "display-message";
  std::string print = "-p";
  std::string target = "-t";
  std::string format = "#{status} #{client_termfeatures}";
  const char* pane = std::getenv("TMUX_PANE");
  std::string paneName = pane != nullptr ? pane : "";
  std::vector<char*> argv = {command.data(), display.data(), print.data()};
  if (!paneName.empty()) argv.insert(argv.end(), {target.data(), paneName.data()});
  argv.insert(argv.end(), {format.data(), nullptr});
  pid_t child = -1;
  const int spawned =
      posix_spawnp(&child, command.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(ends[1]);
  if (spawned != 0) {
    close(ends[0]);
    answered_ = false;
    answer_ = {};
    return;
  }
  child_ = child;
  fd_ = ends[0];
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
  deadline_ = now + patience;
  text_.clear();
}

std::optional<TmuxQuery::Clock::time_point> TmuxQuery::deadline() const {
  if (child_ <= 0) return std::nullopt;
  return deadline_;
}

bool TmuxQuery::collect(Clock::time_point now) {
  if (child_ <= 0) return false;
  // tmux answers one short line: what it writes beyond that is no answer, and a tmux that
  // writes on and on is given up as soon as it has, so that the reads end whatever keeps
  // coming and the host goes on answering keys and signals.
  constexpr std::size_t kLongestAnswer = 512;
  std::array<char, 256> buffer{};
  for (;;) {
    const ssize_t n = read(fd_, buffer.data(), buffer.size());
    if (n > 0) {
      text_.append(buffer.data(), static_cast<std::size_t>(n));
      if (text_.find('\n') < kLongestAnswer) return finish(true);
      if (text_.size() >= kLongestAnswer) return finish(false);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN && now < deadline_) return false;  // more is to come
    // The end of tmux's answer (n == 0), a failure or the deadline.
    return finish(n == 0 && !text_.empty());
  }
}

bool TmuxQuery::finish(bool answered) {
  answered_ = answered;
  answer_ = answered_ ? ReadTmuxAnswer(text_) : TmuxAnswer{};
  cancel();
  return true;
}

// tmux has written all it will or is given up: it is ended, waited for and its pipe closed.
void TmuxQuery::cancel() {
  if (child_ > 0) {
    kill(child_, SIGKILL);
    int status = 0;
    while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    child_ = -1;
  }
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

void AwaitTmuxAnswer(TmuxQuery& query, SignalEvents& signals) {
  while (query.fd() >= 0 && !signals.endRequest()) {
    const TmuxQuery::Clock::time_point now = TmuxQuery::Clock::now();
    const auto wait = std::max(*query.deadline() - now, TmuxQuery::Clock::duration::zero());
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
    const timespec timeout{static_cast<time_t>(ns / 1000000000),
                           static_cast<long>(ns % 1000000000)};
    std::array<pollfd, 2> fds{};
    fds[0] = {query.fd(), POLLIN, 0};
    fds[1] = {signals.fd(), POLLIN, 0};
    const int ready = ppoll(fds.data(), fds.size(), &timeout, nullptr);
    if (ready < 0 && errno != EINTR) {
      query.cancel();
      return;
    }
    if (ready != 0 && fds[0].revents == 0) continue;  // a signal, or an interruption
    query.collect(TmuxQuery::Clock::now());
  }
}

}  // namespace zz::terminal
