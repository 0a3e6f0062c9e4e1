#include "terminal/sound/tone_child_process.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace zz::terminal {

namespace {

constexpr int kCommandFd = 3;
constexpr int kAnswerFd = 4;
constexpr int kExitNoSound = 1;
constexpr int kExitProblem = 2;
// The stack of each thread the child starts, its own and the sound library's: ample for
// them, and far from the usual 8 MiB, which would count against the child's memory.
constexpr std::size_t kThreadStack = 1 << 20;

// The process timer ends the child when it runs out: SIGALRM's default action.
void ArmTimer(std::chrono::milliseconds bound) {
  itimerval timer{};
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(bound).count();
  timer.it_value.tv_sec = static_cast<time_t>(us / 1000000);
  timer.it_value.tv_usec = static_cast<suseconds_t>(us % 1000000);
  setitimer(ITIMER_REAL, &timer, nullptr);
}

void DisarmTimer() {
  itimerval timer{};
  setitimer(ITIMER_REAL, &timer, nullptr);
}

class TimedCall {
 public:
  explicit TimedCall(std::chrono::milliseconds bound) { ArmTimer(bound); }
  ~TimedCall() { DisarmTimer(); }
  TimedCall(const TimedCall&) = delete;
  TimedCall& operator=(const TimedCall&) = delete;
};

// The sound device as the child uses it: every call bounded in time, and a device that
// cannot be opened or written ends the child.
class GuardedSink final : public PcmSink {
 public:
  GuardedSink(std::unique_ptr<PcmSink> sink, std::chrono::milliseconds bound)
      : sink_(std::move(sink)), bound_(bound) {}
  int sampleRate() const override { return sink_->sampleRate(); }
  bool open() override {
    TimedCall timed(bound_);
    if (!sink_->open()) _exit(kExitNoSound);
    return true;
  }
  bool write(std::span<const std::int16_t> samples) override {
    TimedCall timed(bound_);
    if (!sink_->write(samples)) _exit(kExitNoSound);
    return true;
  }
  std::int64_t unwrite(std::int64_t n) override {
    TimedCall timed(bound_);
    return sink_->unwrite(n);
  }
  std::int64_t delay() override {
    TimedCall timed(bound_);
    return sink_->delay();
  }
  void finish() override {
    TimedCall timed(bound_);
    sink_->finish();
  }

 private:
  std::unique_ptr<PcmSink> sink_;
  std::chrono::milliseconds bound_;
};

// Pages of the address space and of private data now, from /proc/self/statm; false where
// it cannot be read.
bool MemoryNow(std::uint64_t& addressBytes, std::uint64_t& dataBytes) {
  const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[256] = {};
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  if (n <= 0) return false;
  // size resident shared text lib data dt
  std::uint64_t fields[6] = {};
  char* p = text;
  for (std::uint64_t& f : fields) {
    char* end = nullptr;
    f = std::strtoull(p, &end, 10);
    if (end == p) return false;
    p = end;
  }
  const auto page = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
  addressBytes = fields[0] * page;
  dataBytes = fields[5] * page;
  return true;
}

void Limit(int resource, std::uint64_t bytes) {
  const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
  setrlimit(resource, &limit);
}

// Lets go of everything the program had: its signal handlers (which would write to its
// signal pipe and to the terminal), its session and process group, and every descriptor
// but the pipes, which become 3 and 4; 0 to 2 are /dev/null, so that nothing the sound
// library prints reaches the terminal.
void Detach(pid_t parent, int commands, int answers, const ToneChildBounds& bounds) {
  for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);
  // With the program gone, so is the child, even when the program was killed.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(kExitProblem);
  setsid();
  prctl(PR_SET_NAME, "zurazore-tones");

  commands = fcntl(commands, F_DUPFD, 10);
  answers = fcntl(answers, F_DUPFD, 10);
  if (commands < 0 || answers < 0) _exit(kExitProblem);
  const int null = open("/dev/null", O_RDWR);
  for (int fd = 0; fd <= 2; ++fd) {
    if (null < 0 || dup2(null, fd) < 0) close(fd);
  }
  if (dup2(commands, kCommandFd) < 0 || dup2(answers, kAnswerFd) < 0) _exit(kExitProblem);
  if (close_range(kAnswerFd + 1, ~0u, 0) != 0) {
    const long most = sysconf(_SC_OPEN_MAX);
    for (long fd = kAnswerFd + 1; fd < (most > 0 ? most : 1024); ++fd) close(static_cast<int>(fd));
  }

  // A crash for want of memory leaves no core of the sound library behind.
  Limit(RLIMIT_CORE, 0);
  std::uint64_t address = 0, data = 0;
  if (!MemoryNow(address, data)) address = data = 0;
  Limit(RLIMIT_DATA, data + bounds.dataBytes);
  Limit(RLIMIT_AS, address + bounds.addressBytes);
  pthread_attr_t threads;
  if (pthread_attr_init(&threads) == 0) {
    pthread_attr_setstacksize(&threads, kThreadStack);
    pthread_setattr_default_np(&threads);
    pthread_attr_destroy(&threads);
  }

  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

bool ReadWhole(int fd, void* data, std::size_t size) {
  auto* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

void Answer(char answer) {
  for (;;) {
    const ssize_t n = write(kAnswerFd, &answer, 1);
    if (n == 1) return;
    if (n < 0 && errno == EINTR) continue;
    _exit(kExitProblem);  // the program is gone
  }
}

[[noreturn]] void Run(const SinkMaker& makeSink, const ToneChildBounds& bounds) {
  std::unique_ptr<PcmSink> sink;
  {
    TimedCall timed(bounds.call);
    sink = makeSink ? makeSink() : nullptr;
  }
  if (sink == nullptr) _exit(kExitNoSound);
  auto guarded = std::make_unique<GuardedSink>(std::move(sink), bounds.call);
  guarded->open();
  Answer(kToneChildReady);

  TonePlayer player(std::move(guarded), [] { Answer(kToneWritten); });
  for (ToneCommand c; ReadWhole(kCommandFd, &c, sizeof c);) {
    const TonePlayer::Clock::time_point at{std::chrono::nanoseconds(c.atNs)};
    if (c.kind == ToneCommand::kStart) {
      player.start(c.hz, at);
    } else if (c.kind == ToneCommand::kStop) {
      player.stop(at);
    } else {
      _exit(kExitProblem);
    }
  }
  // The program is done with sound: what is open ends now and the device is let go; the
  // program waits only a moment for that.
  player.stop(TonePlayer::Clock::now());
  player.drain();
  _exit(0);
}

}  // namespace

void RunToneChild(pid_t parent, int commands, int answers, const SinkMaker& makeSink,
                  const ToneChildBounds& bounds) {
  try {
    Detach(parent, commands, answers, bounds);
    Run(makeSink, bounds);
  } catch (...) {
  }
  _exit(kExitProblem);
}

}  // namespace zz::terminal
