// The real program in a pseudo-terminal: how long it takes from being started to its
// first presented frame, how much memory it holds at its peak, how long a key takes to
// come back as a changed screen, and how much processor time it uses and how often it
// wakes while nobody types, on each of its screens and, for comparison, the same for
// dialog's and whiptail's menus (and a key's way through the pseudo-terminal alone). Each run
// starts the binary afresh in a scratch directory, as a terminal of 80 x 25 cells with 24-bit
// colour would.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr double kStartUpTargetMs = 20;
constexpr double kMemoryTargetMiB = 8;
constexpr double kIdleCpuTargetMs = 25;
constexpr double kIdleWakeupsTarget = 1;
constexpr auto kIdleSpan = std::chrono::seconds(5);
// Output that has stopped this long is a finished frame.
constexpr auto kQuiet = milliseconds(300);
// Between keys: the answer to a key that has stopped this long is whole.
constexpr auto kKeyQuiet = milliseconds(30);
constexpr int kKeys = 200;
// The end of a frame: the renderer closes each one with the end of synchronized output.
constexpr std::string_view kFrameEnd = "\x1b[?2026l";

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zz-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A program running on the far side of a pseudo-terminal: ZURAZORE, or with a command
// line of its own another one, looked for on the PATH.
class Program {
 public:
  explicit Program(const std::string& directory, std::vector<std::string> command = {}) {
    if (command.empty()) command.emplace_back(ZZ_PROGRAM);
    std::vector<char*> argv;
    argv.reserve(command.size() + 1);
    for (auto& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    started_ = Clock::now();
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (chdir(directory.c_str()) != 0) _exit(126);
      setenv("TERM", "xterm-256color", 1);
      setenv("COLORTERM", "truecolor", 1);
      execvp(argv[0], argv.data());
      _exit(127);
    }
    if (master_ >= 0) fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~Program() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool started() const { return pid_ > 0 && master_ >= 0; }
  pid_t pid() const { return pid_; }
  Clock::time_point startedAt() const { return started_; }

  // Reads what the program writes until `until`; true once the output holds `wanted`.
  bool readUntil(std::string_view wanted, Clock::time_point until) {
    for (;;) {
      if (!wanted.empty() && output_.find(wanted) != std::string::npos) return true;
      const auto left = std::chrono::duration_cast<milliseconds>(until - Clock::now()).count();
      if (left < 0) return wanted.empty();
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left) + 1) <= 0) continue;
      char buffer[65536];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return false;  // the program has gone
      output_.append(buffer, static_cast<std::size_t>(n));
      lastOutput_ = Clock::now();
      answerQuery();
    }
  }
  // Reads until some output came and then none for `quiet`; false when nothing came by
  // `until`.
  bool readFrame(Clock::time_point until, Clock::duration quiet = kQuiet) {
    const std::size_t before = output_.size();
    while (output_.size() == before) {
      if (Clock::now() >= until || !readUntil({}, std::min(until, Clock::now() + quiet))) break;
    }
    if (output_.size() == before) return false;
    for (std::size_t seen = 0; seen != output_.size();) {
      seen = output_.size();
      if (!readUntil({}, Clock::now() + quiet)) return false;
    }
    return true;
  }
  // When the last output was read.
  Clock::time_point lastOutputAt() const { return lastOutput_; }
  void type(std::string_view keys) {
    if (write(master_, keys.data(), keys.size()) < 0) return;
  }
  // The start-up query is answered as a terminal that takes synchronized output does, so
  // that the program starts at once and brackets its frames, whose end the readers look
  // for.
  void answerQuery() {
    if (answered_ || output_.find("\x1b[c") == std::string::npos) return;
    answered_ = true;
    type("\x1b[?2026;2$y\x1b[?62;22c");
  }
  // Whether the program is still there; one that has ended is reaped here.
  bool running() {
    int status = 0;
    if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) pid_ = -1;
    return pid_ > 0;
  }
  // Waits for the program to end by itself; true when it did within the time.
  bool ended(Clock::time_point until) {
    while (Clock::now() < until) {
      readUntil({}, std::min(until, Clock::now() + milliseconds(10)));
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return true;
      }
    }
    return false;
  }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  Clock::time_point started_;
  Clock::time_point lastOutput_;
  std::string output_;
  bool answered_ = false;
};

// The processor time of every thread of a process so far, in milliseconds (nanosecond
// resolution, from the scheduler's own accounting).
double CpuMs(pid_t pid) {
  double total = 0;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream in(task.path() / "schedstat");
    double onCpuNs = 0;
    if (in >> onCpuNs) total += onCpuNs / 1e6;
  }
  return total;
}

// A number field of /proc/<pid>/status (VmHWM, the peak resident set, is in kB).
double StatusKb(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(field + ":", 0) == 0)
      return std::strtod(line.c_str() + field.size() + 1, nullptr);
  }
  return 0;
}

// The full name of a program on the PATH, or nothing.
std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    std::string candidate = dir + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// Argument 1: a fresh directory each run, so the program creates QZ0.CFG while starting;
// argument 0: the file is there from the first run on.
void StartUpToFirstFrame(benchmark::State& state) {
  const bool fresh = state.range(0) != 0;
  auto shared = std::make_unique<ScratchDir>();
  std::vector<double> times;
  double peakMiB = 0;
  for (auto _ : state) {
    std::unique_ptr<ScratchDir> own;
    if (fresh) own = std::make_unique<ScratchDir>();
    Program program(fresh ? own->path() : shared->path());
    if (!program.started() ||
        !program.readUntil(kFrameEnd, Clock::now() + std::chrono::seconds(5))) {
      state.SkipWithError("the program showed no frame within 5 s");
      return;
    }
    const double ms =
        std::chrono::duration<double, std::milli>(Clock::now() - program.startedAt()).count();
    state.SetIterationTime(ms / 1000);
    times.push_back(ms);
    peakMiB = std::max(peakMiB, StatusKb(program.pid(), "VmHWM") / 1024);
    program.type("q");
    if (!program.ended(Clock::now() + std::chrono::seconds(5))) {
      state.SkipWithError("the program did not end on Q");
      return;
    }
  }
  const double median = Median(times);
  state.counters["median_ms"] = median;
  state.counters["peak_rss_MiB"] = peakMiB;
  if (median > kStartUpTargetMs) {
    state.SkipWithError(("start-up took " + std::to_string(median) + " ms").c_str());
  } else if (peakMiB > kMemoryTargetMiB) {
    state.SkipWithError(("peak memory was " + std::to_string(peakMiB) + " MiB").c_str());
  }
}
BENCHMARK(StartUpToFirstFrame)
    ->ArgName("fresh_dir")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// How a process spent a span with nothing typed.
struct Idle {
  double cpuMs = 0;
  double wakeups = 0;
  bool ranThrough = false;  // the process was still running at the end
};

// The times any thread of the process slept and was woken again so far.
double Wakeups(pid_t pid) {
  double total = 0;
  std::error_code error;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream in(task.path() / "status");
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
        total += std::strtod(line.c_str() + line.find(':') + 1, nullptr);
    }
  }
  return total;
}

Idle MeasureIdle(Program& program) {
  program.readUntil({}, Clock::now() + milliseconds(100));  // let the last frame settle
  const double cpuBefore = CpuMs(program.pid());
  const double wakeupsBefore = Wakeups(program.pid());
  program.readUntil({}, Clock::now() + kIdleSpan);
  return {CpuMs(program.pid()) - cpuBefore, Wakeups(program.pid()) - wakeupsBefore,
          program.running()};
}

void ReportIdle(benchmark::State& state, const Idle& idle) {
  state.counters["cpu_ms"] = idle.cpuMs;
  state.counters["wakeups"] = idle.wakeups;
}

// The keys that lead from the main menu to a screen, each with a word that shows the
// screen has come (a word, because the renderer may leave out a blank that looks the same).
struct ScreenRoad {
  const char* name;
  std::vector<std::pair<std::string_view, std::string_view>> steps;
};

const std::vector<ScreenRoad>& Roads() {
  static const std::vector<ScreenRoad> roads = {
      {"main menu", {}},
      {"colour selector", {{"y", "Selector"}}},
      {"save prompt", {{"y", "Selector"}, {"\x1b", "(Y/N/Oops)"}}},
      {"palette selector", {{"y", "Selector"}, {"p", "EGA/VGA"}}},
      {"gallery", {{"p", "Gallery"}}},
  };
  return roads;
}

// Nothing typed for five seconds after the first frame of a screen: 0 the main menu,
// 1 the colour selector, 2 the save prompt, 3 the palette selector, 4 the gallery.
void IdleCpu(benchmark::State& state) {
  const ScreenRoad& road = Roads().at(static_cast<std::size_t>(state.range(0)));
  state.SetLabel(road.name);
  ScratchDir dir;
  for (auto _ : state) {
    Program program(dir.path());
    if (!program.started() ||
        !program.readUntil(kFrameEnd, Clock::now() + std::chrono::seconds(5))) {
      state.SkipWithError("the program showed no frame within 5 s");
      return;
    }
    for (const auto& [keys, shown] : road.steps) {
      program.type(keys);
      if (!program.readUntil(shown, Clock::now() + std::chrono::seconds(5))) {
        state.SkipWithError((std::string("the ") + road.name + " did not come up").c_str());
        return;
      }
    }
    const Idle idle = MeasureIdle(program);
    if (!idle.ranThrough) {
      state.SkipWithError("the program ended while idle");
      return;
    }
    ReportIdle(state, idle);
    state.counters["peak_rss_MiB"] = StatusKb(program.pid(), "VmHWM") / 1024;
    if (idle.cpuMs > kIdleCpuTargetMs || idle.wakeups > kIdleWakeupsTarget) {
      char text[160];
      std::snprintf(text, sizeof text,
                    "idle for 5 s on the %s: %.1f ms of processor time (target 25), %.0f "
                    "wake-ups (target 1)",
                    road.name, idle.cpuMs, idle.wakeups);
      state.SkipWithError(text);
      return;
    }
  }
}
BENCHMARK(IdleCpu)->ArgName("screen")->DenseRange(0, 4)->Iterations(1)->Unit(benchmark::kSecond);

// A menu of three items like the program's main menu, in dialog or whiptail; nothing
// where the program is not installed, which the benchmark reports.
std::vector<std::string> PeerMenu(benchmark::State& state, const std::string& name) {
  const std::string found = FindOnPath(name);
  if (found.empty()) {
    state.SkipWithError((name + " is not installed (apt-get install " + name + ")").c_str());
    return {};
  }
  return {found, "--menu", "Select Option",      "12", "40",
          "3",   "1",      "Your Color Choices", "2",  "Predefined Colors",
          "3",   "Quit"};
}

// From the start to the end of the first screen, the output's last byte before it stops
// for kQuiet, over 20 starts; with the peak memory. For comparison with
// StartUpToFirstFrame, without a target.
void StartUpPeer(benchmark::State& state, const std::string& name) {
  const std::vector<std::string> command = PeerMenu(state, name);
  if (command.empty()) return;
  ScratchDir dir;
  std::vector<double> times;
  double peakMiB = 0;
  for (auto _ : state) {
    Program program(dir.path(), command);
    if (!program.started() || !program.readFrame(Clock::now() + std::chrono::seconds(5))) {
      state.SkipWithError((name + " showed nothing within 5 s").c_str());
      return;
    }
    const double ms =
        std::chrono::duration<double, std::milli>(program.lastOutputAt() - program.startedAt())
            .count();
    state.SetIterationTime(ms / 1000);
    times.push_back(ms);
    peakMiB = std::max(peakMiB, StatusKb(program.pid(), "VmHWM") / 1024);
  }
  state.counters["median_ms"] = Median(times);
  state.counters["peak_rss_MiB"] = peakMiB;
}
BENCHMARK_CAPTURE(StartUpPeer, dialog, std::string("dialog"))
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StartUpPeer, whiptail, std::string("whiptail"))
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A tmux server of the benchmark's own, its status line off (so that its window keeps
// 80 x 25 cells for the program) and TERM=tmux-256color inside; ended with its session.
class TmuxServer {
 public:
  explicit TmuxServer(const std::string& directory)
      : socket_("zz-bench-" + std::to_string(getpid())), config_(directory + "/tmux.conf") {
    std::ofstream(config_) << "set -g status off\nset -g default-terminal tmux-256color\n";
  }
  ~TmuxServer() {
    const pid_t pid = fork();
    if (pid == 0) {
      execlp("tmux", "tmux", "-L", socket_.c_str(), "kill-server", static_cast<char*>(nullptr));
      _exit(127);
    }
    if (pid > 0) waitpid(pid, nullptr, 0);
  }
  TmuxServer(const TmuxServer&) = delete;
  TmuxServer& operator=(const TmuxServer&) = delete;

  // The command line that runs `command` in a new session of this server.
  std::vector<std::string> around(const std::vector<std::string>& command) const {
    std::vector<std::string> line = {"tmux", "-L", socket_, "-f", config_, "new-session"};
    line.insert(line.end(), command.begin(), command.end());
    return line;
  }

 private:
  std::string socket_;
  std::string config_;
};

// Down and Up in turn on a menu of three items, 200 keys: from a key written into the
// pseudo-terminal to the last byte of the changed screen read back (the answer ends when
// nothing more comes for kKeyQuiet). `zurazore` is the program's main menu; `echo` a
// program that only echoes each key (cat in raw mode), the pseudo-terminal's own share.
// With `inTmux` each runs in a tmux session whose client is on the pseudo-terminal.
void KeyToScreen(benchmark::State& state, const std::string& name, bool inTmux) {
  std::vector<std::string> command = {ZZ_PROGRAM};
  if (name == "echo") {
    command = {"sh", "-c", "stty raw -echo && exec cat"};
  } else if (name != "zurazore") {
    command = PeerMenu(state, name);
    if (command.empty()) return;
  }
  if (inTmux && FindOnPath("tmux").empty()) {
    state.SkipWithError("tmux is not installed (apt-get install tmux)");
    return;
  }
  ScratchDir dir;
  std::optional<TmuxServer> tmux;
  if (inTmux) {
    tmux.emplace(dir.path());
    command = tmux->around(command);
  }
  std::vector<double> micros;
  for (auto _ : state) {
    Program program(dir.path(), command);
    const auto until = Clock::now() + std::chrono::seconds(5);
    // Inside tmux the frames come without synchronized-output brackets.
    const bool shown = name == "echo" ? program.readUntil({}, Clock::now() + milliseconds(500))
                       : name == "zurazore" && !inTmux ? program.readUntil(kFrameEnd, until)
                                                       : program.readFrame(until);
    if (!program.started() || !shown) {
      state.SkipWithError((name + " showed nothing within 5 s").c_str());
      return;
    }
    program.readUntil({}, Clock::now() + milliseconds(100));  // let the last frame settle
    for (int key = 0; key < kKeys; ++key) {
      const auto sent = Clock::now();
      program.type(key % 2 == 0 ? "\x1bOB" : "\x1bOA");
      if (!program.readFrame(Clock::now() + std::chrono::seconds(2), kKeyQuiet)) {
        state.SkipWithError((name + " did not answer a key within 2 s").c_str());
        return;
      }
      micros.push_back(
          std::chrono::duration<double, std::micro>(program.lastOutputAt() - sent).count());
    }
  }
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = Median(micros);
  state.counters["p99_us"] = micros[micros.size() * 99 / 100];
}
BENCHMARK_CAPTURE(KeyToScreen, zurazore, std::string("zurazore"), false)->Iterations(1);
BENCHMARK_CAPTURE(KeyToScreen, dialog, std::string("dialog"), false)->Iterations(1);
BENCHMARK_CAPTURE(KeyToScreen, whiptail, std::string("whiptail"), false)->Iterations(1);
BENCHMARK_CAPTURE(KeyToScreen, echo, std::string("echo"), false)->Iterations(1);
BENCHMARK_CAPTURE(KeyToScreen, zurazore_in_tmux, std::string("zurazore"), true)->Iterations(1);
BENCHMARK_CAPTURE(KeyToScreen, dialog_in_tmux, std::string("dialog"), true)->Iterations(1);
BENCHMARK_CAPTURE(KeyToScreen, whiptail_in_tmux, std::string("whiptail"), true)->Iterations(1);
BENCHMARK_CAPTURE(KeyToScreen, echo_in_tmux, std::string("echo"), true)->Iterations(1);

// For comparison, the menus of dialog and whiptail with nothing typed; skipped where the
// program is not installed.
void IdlePeerMenu(benchmark::State& state, const std::string& name) {
  const std::vector<std::string> command = PeerMenu(state, name);
  if (command.empty()) return;
  ScratchDir dir;
  for (auto _ : state) {
    Program program(dir.path(), command);
    if (!program.started() || !program.readFrame(Clock::now() + std::chrono::seconds(5))) {
      state.SkipWithError((name + " showed nothing within 5 s").c_str());
      return;
    }
    const Idle idle = MeasureIdle(program);
    if (!idle.ranThrough) {
      state.SkipWithError((name + " ended while idle").c_str());
      return;
    }
    ReportIdle(state, idle);
  }
}
BENCHMARK_CAPTURE(IdlePeerMenu, dialog, std::string("dialog"))
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(IdlePeerMenu, whiptail, std::string("whiptail"))
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
