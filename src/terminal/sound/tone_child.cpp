#include "terminal/sound/tone_child.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <span>

namespace zz::terminal {

namespace {

// A killed child is normally gone in microseconds; one stuck in the kernel is left to be
// reaped by the system once the program has ended.
constexpr std::chrono::milliseconds kReap{100};

void SetNonBlocking(int fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

void Reap(pid_t pid, ToneChild::Clock::time_point until) {
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid || (r < 0 && errno != EINTR)) return;  // reaped, or not ours to reap
    if (ToneChild::Clock::now() >= until) return;
    poll(nullptr, 0, 1);
  }
}

// A write into a pipe whose reader has gone raises SIGPIPE, which would end the program:
// the signal is held back for the write and, if the write raised it, taken.
ssize_t WriteWithoutSigpipe(int fd, const void* data, std::size_t size) {
  sigset_t pipeOnly, old;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeOnly, &old);
  const ssize_t n = write(fd, data, size);
  const int error = errno;
  if (n < 0 && error == EPIPE) {
    const timespec now{};
    while (sigtimedwait(&pipeOnly, nullptr, &now) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = error;
  return n;
}

}  // namespace

std::unique_ptr<ToneChild> ToneChild::Start(const SinkMaker& makeSink,
                                            const ToneChildBounds& bounds) {
  int commands[2];
  int answers[2];
  if (pipe2(commands, O_CLOEXEC) != 0) return nullptr;
  if (pipe2(answers, O_CLOEXEC) != 0) {
    close(commands[0]);
    close(commands[1]);
    return nullptr;
  }
  // The child is the program's to reap, so that its pid stays its own until then and a
  // kill cannot hit another process: children are not reaped by the system behind the
  // program's back (an ignored SIGCHLD, inherited from whoever started the program).
  struct sigaction child {};
  sigaction(SIGCHLD, nullptr, &child);
  if (child.sa_handler == SIG_IGN || (child.sa_flags & SA_NOCLDWAIT) != 0) {
    if (child.sa_handler == SIG_IGN) child.sa_handler = SIG_DFL;
    child.sa_flags &= ~SA_NOCLDWAIT;
    sigaction(SIGCHLD, &child, nullptr);
  }
  // No signal reaches the child before it has let go of the program's handlers.
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) RunToneChild(parent, commands[0], answers[1], makeSink, bounds);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  close(commands[0]);
  close(answers[1]);
  if (pid < 0) {
    close(commands[1]);
    close(answers[0]);
    return nullptr;
  }
  SetNonBlocking(commands[1]);
  SetNonBlocking(answers[0]);
  return std::unique_ptr<ToneChild>(new ToneChild(pid, commands[1], answers[0], bounds));
}

ToneChild::ToneChild(pid_t pid, int commands, int answers, const ToneChildBounds& bounds)
    : pid_(pid), commands_(commands), answers_(answers), bounds_(bounds), started_(Clock::now()) {}

ToneChild::~ToneChild() {
  if (gone_) return;
  // The end of the commands tells the child to end; its answers end when it has.
  close(commands_);
  commands_ = -1;
  const Clock::time_point until = Clock::now() + bounds_.exit;
  for (;;) {
    std::array<char, 64> buffer{};
    const ssize_t n = read(answers_, buffer.data(), buffer.size());
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) break;
    if (n > 0) continue;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
    if (left.count() <= 0) break;
    pollfd p{answers_, POLLIN, 0};
    poll(&p, 1, static_cast<int>(left.count()));
  }
  end();
}

void ToneChild::end() {
  if (gone_) return;
  gone_ = true;
  // The beeps it had not answered for in full are lost with it.
  for (const Owed& tone : unanswered_) countUnheard(tone.beep);
  if (toneOpen_) countUnheard(beep_);
  kill(pid_, SIGKILL);
  Reap(pid_, Clock::now() + kReap);
  if (commands_ >= 0) close(commands_);
  close(answers_);
  commands_ = answers_ = -1;
  unanswered_.clear();
}

void ToneChild::send(ToneCommand::Kind kind, double hz, Clock::time_point at) {
  if (gone_) return;
  ToneCommand c;
  c.kind = kind;
  c.hz = hz;
  c.atNs = std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
  // A full pipe is a child that does not read: late.
  if (WriteWithoutSigpipe(commands_, &c, sizeof c) != static_cast<ssize_t>(sizeof c)) end();
}

void ToneChild::endOpenTone(Clock::time_point at) {
  if (!toneOpen_) return;
  toneOpen_ = false;
  unanswered_.push_back({at, beep_});
}

void ToneChild::start(double hz, Clock::time_point at) {
  if (gone_) return;
  endOpenTone(at);
  toneOpen_ = true;
  send(ToneCommand::kStart, hz, at);
}

void ToneChild::stop(Clock::time_point at) {
  if (gone_ || !toneOpen_) return;
  endOpenTone(at);
  send(ToneCommand::kStop, 0, at);
}

bool ToneChild::alive(Clock::time_point now) {
  if (gone_) return false;
  for (;;) {
    std::array<char, 64> buffer{};
    const ssize_t n = read(answers_, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;  // nothing more for now
    if (n == 0) {      // the child has ended
      end();
      return false;
    }
    for (const char answer : std::span(buffer.data(), static_cast<std::size_t>(n))) {
      if (answer == kToneChildReady && !ready_) {
        ready_ = true;
        readyAt_ = now;
      } else if (answer == kToneWritten && ready_ && !unanswered_.empty()) {
        unanswered_.pop_front();
      } else {
        end();  // an answer out of turn
        return false;
      }
    }
  }
  // A tone that ended before the child could be ready is due once the child is.
  const Clock::time_point readyDue = started_ + bounds_.ready;
  const bool late =
      (!ready_ && now > readyDue) ||
      (!unanswered_.empty() && now > std::max(unanswered_.front().end, readyDue) + bounds_.tone);
  if (late) end();
  return !gone_;
}

ToneChild::Clock::time_point ToneChild::due(const Owed& tone) const {
  return std::max(tone.end, ready_ ? readyAt_ : started_) + bounds_.late;
}

void ToneChild::countUnheard(std::uint64_t beep) {
  if (beep <= unheardUpTo_) return;
  unheardUpTo_ = beep;
  ++unheard_;
}

int ToneChild::unheardBeeps(Clock::time_point now) {
  if (alive(now)) {
    for (const Owed& tone : unanswered_) {
      if (due(tone) > now) break;
      countUnheard(tone.beep);
    }
  }
  const int found = unheard_;
  unheard_ = 0;
  return found;
}

bool ToneChild::keepsUp(Clock::time_point now) {
  return alive(now) && (unanswered_.empty() || due(unanswered_.front()) > now);
}

std::optional<ToneChild::Clock::time_point> ToneChild::nextDue() const {
  if (gone_) return std::nullopt;
  for (const Owed& tone : unanswered_) {
    if (tone.beep > unheardUpTo_) return due(tone);
  }
  return std::nullopt;
}

}  // namespace zz::terminal
