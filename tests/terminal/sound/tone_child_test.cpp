// The tone child: the tones reach its sound device, it holds nothing of the program, and
// whatever its sound library does (hang, eat memory, stop, die) the program goes on at
// once, the child is killed within its bounds and reaped, and it never outlives the
// program.
#include "terminal/sound/tone_child.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "pc/speaker.h"
#include "support/temp_dir.h"
#include "terminal/sound/test_tick.h"
#include "terminal/sound/wav_file_sink.h"

namespace zz::terminal {
namespace {

using namespace std::chrono_literals;
using Clock = ToneChild::Clock;
namespace fs = std::filesystem;

double Hz(std::uint16_t divisor) {
  return pc::Speaker{divisor, true}.frequencyHz();
}

SinkMaker WavMaker(const fs::path& file) {
  return [path = file.string()] { return std::make_unique<WavFileSink>(path); };
}

// A sound library that never comes back: its configuration is a FIFO nobody writes.
SinkMaker BlockedMaker(const fs::path& fifo) {
  return [path = fifo.string()]() -> std::unique_ptr<PcmSink> {
    const int fd = open(path.c_str(), O_RDONLY);
    close(fd);
    return nullptr;
  };
}

// Takes the child's answers until `done` or the timeout; whether `done` came.
bool Until(ToneChild& child, const std::function<bool()>& done, Clock::duration timeout) {
  const auto until = Clock::now() + timeout;
  for (;;) {
    child.alive(Clock::now());
    if (done()) return true;
    if (Clock::now() >= until) return false;
    std::this_thread::sleep_for(5ms);
  }
}

// The child has been reaped: it is no longer the program's.
bool Reaped(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, WNOHANG) < 0 && errno == ECHILD;
}

std::string Line(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// The process's state letter (R, S, Z...), or 0 when there is no such process.
char State(pid_t pid) {
  const std::string stat = Line(fs::path("/proc") / std::to_string(pid) / "stat");
  const auto nameEnd = stat.rfind(')');
  return nameEnd == std::string::npos || stat.size() < nameEnd + 3 ? '\0' : stat[nameEnd + 2];
}

std::string StatusField(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(field + ":", 0) == 0)
      return line.substr(line.find_first_not_of(":\t ", field.size()));
  }
  return "";
}

// Runs `body` in a process of its own (for what concerns a whole process: its children's
// resource use, its death) and gives its exit status, or -1.
int InProcess(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

struct Fifo {
  testing::TempDir dir;
  fs::path path = dir / "asound.conf";
  Fifo() { mkfifo(path.c_str(), 0600); }
};

TEST(ToneChild, PlaysTheTonesItIsToldOfAndAnswersForEachOne) {
  testing::TempDir dir;
  const fs::path file = dir / "child.wav";
  ToneChildBounds bounds;
  bounds.tone = 300ms;
  bounds.exit = 2s;  // the file is written as the child lets its device go
  auto child = ToneChild::Start(WavMaker(file), bounds);
  ASSERT_TRUE(child);
  const auto t = Clock::now();
  child->start(Hz(2000), t);
  child->start(Hz(4000), t + 2 * kTick);  // a new divisor while sounding ends a tone
  child->stop(t + 3 * kTick);
  child->stop(t + 3 * kTick);  // already off
  child->start(Hz(1000), t + 3 * kTick);
  child->stop(t + 3 * kTick);  // a tone of no length
  child->start(Hz(1000), t + 3 * kTick);
  child->stop(t + 5 * kTick);
  ASSERT_TRUE(Until(
      *child, [&] { return child->allWritten(); }, 3s));
  EXPECT_TRUE(child->ready());
  std::this_thread::sleep_for(bounds.tone + 100ms);
  EXPECT_TRUE(child->alive(Clock::now())) << "a child that answered for every tone is not late";

  const pid_t pid = child->pid();
  child.reset();
  EXPECT_TRUE(Reaped(pid));
  const Wav wav = ReadWav(file);
  ASSERT_EQ(wav.rate, kWavRate);
  const auto tick = static_cast<std::size_t>(std::llround(kWavRate * 0.054925493));
  ASSERT_NEAR(static_cast<double>(wav.samples.size()), 5.0 * static_cast<double>(tick), 4);
  const std::span<const std::int16_t> all(wav.samples);
  EXPECT_NEAR(Frequency(all.subspan(0, 2 * tick), kWavRate), Hz(2000), 1);
  EXPECT_NEAR(Frequency(all.subspan(2 * tick, tick), kWavRate), Hz(4000), 2);
  EXPECT_NEAR(Frequency(all.subspan(3 * tick, 2 * tick), kWavRate), Hz(1000), 1);
}

// The child must not keep the terminal (or anything else the program has open), run the
// program's signal handlers, or take part in the terminal's job control.
TEST(ToneChild, HoldsNothingOfTheProgram) {
  int programFds[2];
  ASSERT_EQ(pipe(programFds), 0);  // inherited by any child, as the terminal is
  struct sigaction handler {
  }, previous{};
  handler.sa_handler = [](int) {};
  sigaction(SIGUSR1, &handler, &previous);
  testing::TempDir dir;
  auto child = ToneChild::Start(WavMaker(dir / "unused.wav"));
  sigaction(SIGUSR1, &previous, nullptr);
  close(programFds[0]);
  close(programFds[1]);
  ASSERT_TRUE(child);
  ASSERT_TRUE(Until(
      *child, [&] { return child->ready(); }, 3s));
  const pid_t pid = child->pid();

  const fs::path proc = fs::path("/proc") / std::to_string(pid);
  std::set<std::string> fds;
  for (const auto& e : fs::directory_iterator(proc / "fd")) fds.insert(e.path().filename());
  EXPECT_EQ(fds, (std::set<std::string>{"0", "1", "2", "3", "4"}));
  for (const char* fd : {"0", "1", "2"}) EXPECT_EQ(fs::read_symlink(proc / "fd" / fd), "/dev/null");
  for (const char* fd : {"3", "4"})
    EXPECT_EQ(fs::read_symlink(proc / "fd" / fd).string().rfind("pipe:", 0), 0u);
  // Signals 1 to 31; the C library keeps two real-time signals of its own.
  constexpr std::uint64_t kStandard = 0x7fffffff;
  EXPECT_EQ(std::stoull(StatusField(pid, "SigCgt"), nullptr, 16) & kStandard, 0u) << "caught";
  EXPECT_EQ(std::stoull(StatusField(pid, "SigBlk"), nullptr, 16), 0u) << "blocked";
  EXPECT_EQ(getsid(pid), pid) << "a session of its own";
  EXPECT_EQ(Line(proc / "comm"), "zurazore-tones");
  rlimit core{}, data{};
  ASSERT_EQ(prlimit(pid, RLIMIT_CORE, nullptr, &core), 0);
  ASSERT_EQ(prlimit(pid, RLIMIT_DATA, nullptr, &data), 0);
  EXPECT_EQ(core.rlim_cur, 0u);
  EXPECT_NE(data.rlim_cur, RLIM_INFINITY);
}

TEST(ToneChild, OneThatNeverGetsReadyIsKilledAtTheBound) {
  Fifo fifo;
  ToneChildBounds bounds;
  bounds.ready = 200ms;
  bounds.call = 10s;  // only the program's bound applies
  const auto t = Clock::now();
  auto child = ToneChild::Start(BlockedMaker(fifo.path), bounds);
  ASSERT_TRUE(child);
  const pid_t pid = child->pid();
  for (int i = 0; i < 3; ++i) {
    child->start(Hz(1000), Clock::now());
    child->stop(Clock::now());
  }
  EXPECT_LT(Clock::now() - t, 50ms) << "commands to a child that does not read wait for nothing";
  EXPECT_TRUE(child->alive(Clock::now()));
  while (State(pid) != 'S' && Clock::now() - t < 150ms) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(State(pid), 'S') << "blocked in the sound library";
  EXPECT_TRUE(Until(
      *child, [&] { return !child->alive(Clock::now()); }, 1s));
  EXPECT_GE(Clock::now() - t, bounds.ready);
  EXPECT_LT(Clock::now() - t, bounds.ready + 300ms);
  EXPECT_TRUE(Reaped(pid));
}

TEST(ToneChild, OneStuckInTheSoundLibraryEndsItself) {
  Fifo fifo;
  ToneChildBounds bounds;
  bounds.ready = 10s;
  bounds.call = 200ms;
  auto child = ToneChild::Start(BlockedMaker(fifo.path), bounds);
  ASSERT_TRUE(child);
  const pid_t pid = child->pid();
  // The program does not look meanwhile; the child's own timer ends it.
  std::this_thread::sleep_for(600ms);
  EXPECT_EQ(State(pid), 'Z');
  EXPECT_FALSE(child->alive(Clock::now()));
  EXPECT_TRUE(Reaped(pid));
}

// A child that stops reading (here: stopped) fills its pipe; the program's writes must
// neither wait nor pile up.
TEST(ToneChild, OneThatStopsTakingCommandsIsKilled) {
  testing::TempDir dir;
  auto child = ToneChild::Start(WavMaker(dir / "unused.wav"));
  ASSERT_TRUE(child);
  ASSERT_TRUE(Until(
      *child, [&] { return child->ready(); }, 3s));
  const pid_t pid = child->pid();
  ASSERT_EQ(kill(pid, SIGSTOP), 0);
  const auto t = Clock::now();
  int sent = 0;
  for (; sent < 100000 && child->alive(Clock::now()); ++sent) {
    child->start(Hz(1000), Clock::now());
    child->stop(Clock::now());
  }
  EXPECT_FALSE(child->alive(Clock::now()));
  EXPECT_LT(sent, 100000);
  EXPECT_LT(Clock::now() - t, 1s);
  EXPECT_TRUE(Reaped(pid));
}

// Writing to a child that has died must not take the program with it (SIGPIPE).
TEST(ToneChild, OneThatDiedLeavesTheProgramStanding) {
  testing::TempDir dir;
  auto child = ToneChild::Start(WavMaker(dir / "unused.wav"));
  ASSERT_TRUE(child);
  ASSERT_TRUE(Until(
      *child, [&] { return child->ready(); }, 3s));
  const pid_t pid = child->pid();
  ASSERT_EQ(kill(pid, SIGKILL), 0);
  // Ended as a whole (all its threads), and not reaped yet.
  siginfo_t ended{};
  ASSERT_EQ(waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT), 0);
  child->start(Hz(1000), Clock::now());
  child->stop(Clock::now());
  EXPECT_FALSE(child->alive(Clock::now()));
  EXPECT_TRUE(Reaped(pid));
  sigset_t pending;
  sigpending(&pending);
  EXPECT_FALSE(sigismember(&pending, SIGPIPE));
}

TEST(ToneChild, EndingOneThatHangsIsQuick) {
  Fifo fifo;
  ToneChildBounds bounds;
  bounds.call = 10s;
  auto child = ToneChild::Start(BlockedMaker(fifo.path), bounds);
  ASSERT_TRUE(child);
  const pid_t pid = child->pid();
  std::this_thread::sleep_for(50ms);
  const auto t = Clock::now();
  child.reset();
  EXPECT_LT(Clock::now() - t, 200ms);
  EXPECT_TRUE(Reaped(pid));
}

// A sound library that takes memory without end gets only its bound, and the program
// none of it. Measured on the child once reaped, in a process of its own, whose children
// are this child alone.
TEST(ToneChild, MemoryIsBoundedInTheChild) {
  constexpr std::uint64_t kBound = 32ull << 20;
  constexpr std::size_t kChunk = 1 << 20;
  const int status = InProcess([] {
    ToneChildBounds bounds;
    bounds.dataBytes = kBound;
    bounds.ready = 1s;
    rusage self{};
    getrusage(RUSAGE_SELF, &self);
    auto child = ToneChild::Start(
        []() -> std::unique_ptr<PcmSink> {
          // Stops at 256 MiB, so that a missing limit shows as a fault, not as a machine
          // out of memory.
          // Each chunk is kept where the compiler cannot prove it unused, or an optimiser
          // (clang's) drops the allocations altogether.
          static std::vector<void*> kept;
          for (int i = 0; i < 256; ++i) {
            void* p = std::malloc(kChunk);
            if (p == nullptr) break;
            std::memset(p, 1, kChunk);
            kept.push_back(p);
          }
          // and then spins, answering nothing.
          volatile bool spin = true;
          while (spin) {
          }
          return nullptr;
        },
        bounds);
    if (!child) return 10;
    if (!Until(
            *child, [&] { return !child->alive(Clock::now()); }, 3s))
      return 11;
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    const long grownKb = children.ru_maxrss - self.ru_maxrss;
    if (grownKb < 16L * 1024) return 12;  // it did take memory
    if (grownKb > static_cast<long>(kBound / 1024) + 8L * 1024) return 13;
    return 0;
  });
  EXPECT_EQ(status, 0) << "10: no child, 11: not ended, 12: took no memory, 13: over its bound";
}

// However the program dies (here SIGKILL, which nothing can catch), its child dies too.
TEST(ToneChild, DiesWithTheProgram) {
  Fifo fifo;
  const int status = InProcess([&] {
    // Orphans come here, so that this process can see how the child ended.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    int pids[2];
    if (pipe(pids) != 0) return 10;
    const pid_t program = fork();
    if (program == 0) {
      ToneChildBounds bounds;
      bounds.call = 30s;
      bounds.ready = 30s;
      auto child = ToneChild::Start(BlockedMaker(fifo.path), bounds);
      const pid_t pid = child ? child->pid() : -1;
      // Once it has its own name, it has asked to die with the program.
      while (pid > 0 && Line("/proc/" + std::to_string(pid) + "/comm") != "zurazore-tones")
        std::this_thread::sleep_for(1ms);
      if (write(pids[1], &pid, sizeof pid) != sizeof pid) _exit(1);
      kill(getpid(), SIGKILL);
    }
    pid_t child = -1;
    if (read(pids[0], &child, sizeof child) != sizeof child || child <= 0) return 11;
    waitpid(program, nullptr, 0);
    const auto until = Clock::now() + 2s;
    int how = 0;
    while (waitpid(child, &how, WNOHANG) != child) {
      if (Clock::now() > until) return 12;
      std::this_thread::sleep_for(1ms);
    }
    return WIFSIGNALED(how) && WTERMSIG(how) == SIGKILL ? 0 : 13;
  });
  EXPECT_EQ(status, 0) << "11: no child, 12: child still there, 13: ended otherwise";
}

}  // namespace
}  // namespace zz::terminal
