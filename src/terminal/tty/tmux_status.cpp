#include "terminal/tty/tmux_status.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <vector>

extern char** environ;

namespace zz::terminal {

namespace {

// tmux's answer: the value of its status option, "off", "on" or the number of lines.
bool StatusLineShown(std::string answer) {
  while (!answer.empty() && (answer.back() == '\n' || answer.back() == ' ')) answer.pop_back();
  return !answer.empty() && answer != "off" && answer != "0";
}

}  // namespace

void TmuxStatusQuery::ask(Clock::time_point now) {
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
  std::string format = "#{status}";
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
    on_ = false;
    return;
  }
  child_ = child;
  fd_ = ends[0];
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
  deadline_ = now + kPatience;
  answer_.clear();
}

std::optional<TmuxStatusQuery::Clock::time_point> TmuxStatusQuery::deadline() const {
  if (child_ <= 0) return std::nullopt;
  return deadline_;
}

bool TmuxStatusQuery::collect(Clock::time_point now) {
  if (child_ <= 0) return false;
  std::array<char, 64> buffer{};
  for (;;) {
    const ssize_t n = read(fd_, buffer.data(), buffer.size());
    if (n > 0) {
      if (answer_.size() < 64) answer_.append(buffer.data(), static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN && now < deadline_) return false;  // more is to come
    // The end of tmux's answer (n == 0), a failure or the deadline.
    on_ = n == 0 && StatusLineShown(answer_);
    stop();
    return true;
  }
}

// tmux has written all it will or is given up: it is ended, waited for and its pipe closed.
void TmuxStatusQuery::stop() {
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

}  // namespace zz::terminal
