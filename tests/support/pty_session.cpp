#include "support/pty_session.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace zz::testing {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr uid_t kNobody = 65534;

winsize SizeOf(int columns, int rows) {
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(columns);
  ws.ws_row = static_cast<unsigned short>(rows);
  return ws;
}

void Pause(std::chrono::milliseconds wait) {
  if (wait.count() > 0) poll(nullptr, 0, static_cast<int>(wait.count()));
}

// In the child, with the terminal as its standard streams: becomes the program.
[[noreturn]] void ExecProgram(const PtyOptions& options, const std::string& dir) {
  if (chdir(dir.c_str()) != 0) _exit(123);
  // Only what the test chooses tells the program what terminal and locale it has.
  for (const char* name : {"TERM", "COLORTERM", "LINES", "COLUMNS", "LANG", "LC_ALL", "LC_CTYPE",
                           "TMUX", "STY", "VTE_VERSION", "KONSOLE_VERSION", "KITTY_WINDOW_ID",
                           "WEZTERM_PANE", "ALACRITTY_WINDOW_ID", "MLTERM", "TERMINAL_EMULATOR"})
    unsetenv(name);
  for (const auto& [name, value] : options.environment) setenv(name.c_str(), value.c_str(), 1);
  if (options.unprivileged && geteuid() == 0 &&
      (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
    _exit(120);
  }
  if (options.wrapper.empty()) {
    execl(ProgramPath(), "zurazore", static_cast<char*>(nullptr));
  } else {
    std::vector<char*> argv;
    for (const std::string& arg : options.wrapper) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(const_cast<char*>(ProgramPath()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
  }
  _exit(127);
}

// The stand-in shell: it starts the program in a process group of its own, hands it the
// terminal, tells the test its pid and waits for it, going on when it is stopped. It ends
// as the program ended.
[[noreturn]] void RunShell(int infoFd, const PtyOptions& options, const std::string& dir) {
  int go[2];
  if (pipe(go) != 0) _exit(125);
  const pid_t program = fork();
  if (program == 0) {
    setpgid(0, 0);
    char c = 0;
    if (read(go[0], &c, 1) != 1) _exit(124);
    ExecProgram(options, dir);
  }
  setpgid(program, program);
  std::signal(SIGTTOU, SIG_IGN);
  tcsetpgrp(STDIN_FILENO, program);
  if (write(go[1], "g", 1) != 1 || write(infoFd, &program, sizeof program) != sizeof program)
    _exit(122);
  int status = 0;
  for (;;) {
    if (waitpid(program, &status, WUNTRACED) < 0) _exit(121);
    if (!WIFSTOPPED(status)) break;
  }
  if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
  std::signal(WTERMSIG(status), SIG_DFL);
  kill(getpid(), WTERMSIG(status));
  _exit(128 + WTERMSIG(status));
}

// The fields of /proc/<pid>/stat after the command name.
std::vector<std::string> StatFields(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  std::vector<std::string> fields;
  const auto nameEnd = line.rfind(')');
  if (nameEnd == std::string::npos) return fields;
  std::istringstream rest(line.substr(nameEnd + 2));
  for (std::string f; rest >> f;) fields.push_back(f);
  return fields;
}

// How often the process's main thread has gone to sleep of its own accord; -1 when it
// cannot be read.
long VoluntarySleeps(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/status");
  constexpr std::string_view kField = "voluntary_ctxt_switches:";
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(kField)) return std::stol(line.substr(kField.size()));
  }
  return -1;
}

}  // namespace

PtyOptions PtyOptions::Sized(int columns, int rows) {
  PtyOptions o;
  o.columns = columns;
  o.rows = rows;
  return o;
}

PtyOptions PtyOptions::Terminal(std::string term, std::string colourTerm) {
  PtyOptions o;
  o.environment = {
      {"TERM", std::move(term)}, {"COLORTERM", std::move(colourTerm)}, {"LANG", "C.UTF-8"}};
  return o;
}

PtyOptions PtyOptions::WithFile(std::string name, std::string bytes) {
  PtyOptions o;
  o.files = {{std::move(name), std::move(bytes)}};
  return o;
}

const char* ProgramPath() {
  return ZZ_PROGRAM_PATH;
}

PtySession::PtySession(const PtyOptions& options)
    : screen_(options.columns, options.rows),
      queryReply_(options.queryReply),
      answersPalette_(options.answersPalette),
      answersPosition_(options.answersPosition) {
  if (options.directory.empty()) {
    directory_ = ownDirectory_.emplace().path();
  } else {
    directory_ = options.directory;
  }
  for (const auto& [name, bytes] : options.files) {
    std::ofstream(directory_ / name, std::ios::binary) << bytes;
  }
  screen_.write(options.shellOutput);
  const std::string dir = directory_.string();

  winsize ws = SizeOf(options.columns, options.rows);
  if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) std::abort();
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  // Once the program has given the terminal back, bytes still being typed are the line
  // discipline's: keep its interrupt key from discarding output the test has not read yet.
  tcgetattr(slave_, &modes_);
  modes_.c_lflag |= NOFLSH;
  tcsetattr(slave_, TCSANOW, &modes_);

  int info[2] = {-1, -1};
  if (options.jobControl && pipe2(info, O_CLOEXEC) != 0) std::abort();
  child_ = fork();
  if (child_ < 0) std::abort();
  if (child_ == 0) {
    close(master_);
    if (login_tty(slave_) != 0) _exit(126);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);  // no core files from the signal tests
    if (!options.jobControl) ExecProgram(options, dir);
    close(info[0]);
    RunShell(info[1], options, dir);
  }
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  program_ = child_;
  if (options.jobControl) {
    close(info[1]);
    if (read(info[0], &program_, sizeof program_) != sizeof program_) program_ = -1;
    close(info[0]);
  }
}

PtySession::~PtySession() {
  if (!status_) {
    if (program_ > 0 && program_ != child_) kill(program_, SIGKILL);
    kill(child_, SIGKILL);
    int ignored = 0;
    waitpid(child_, &ignored, 0);
  }
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
}

std::size_t PtySession::offer(std::string_view bytes) {
  if (master_ < 0) return 0;
  const ssize_t n = write(master_, bytes.data(), bytes.size());
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

bool PtySession::type(std::string_view bytes, std::chrono::milliseconds timeout) {
  sleepsAtTyping_ = VoluntarySleeps(program_);
  const auto until = Clock::now() + timeout;
  while (!bytes.empty()) {
    bytes.remove_prefix(offer(bytes));
    if (!bytes.empty() && Clock::now() >= until) return false;
    readOnce(bytes.empty() ? 0ms : 1ms);
  }
  return true;
}

std::size_t PtySession::unread() const {
  int n = 0;
  return slave_ >= 0 && ioctl(slave_, FIONREAD, &n) == 0 ? static_cast<std::size_t>(n) : 0;
}

bool PtySession::readOnce(std::chrono::milliseconds wait) {
  if (master_ >= 0) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(wait.count())) <= 0) return false;
    std::array<char, 65536> buffer;
    const ssize_t n = read(master_, buffer.data(), buffer.size());
    if (n > 0) {
      const std::string_view chunk(buffer.data(), static_cast<std::size_t>(n));
      output_ += chunk;
      screen_.write(chunk);
      const std::string replies = screen_.takeReplies();
      if (answersPalette_ && !replies.empty()) offer(replies);
      const std::string positions = screen_.takePositionReports();
      if (answersPosition_ && !positions.empty()) offer(positions);
      if (!queryReply_.empty() && output_.find("\x1b[c") != std::string::npos) {
        offer(queryReply_);
        queryReply_.clear();
      }
      return true;
    }
  }
  // The terminal, or the program's side of it, is closed: nothing more will come; do not
  // spin on it.
  Pause(wait);
  return false;
}

bool PtySession::waitFor(const std::function<bool(const EmulatedTerminal&)>& shown,
                         std::chrono::milliseconds timeout) {
  const auto until = Clock::now() + timeout;
  for (;;) {
    if (shown(screen_)) return true;
    if (Clock::now() >= until) return false;
    readOnce(10ms);
  }
}

// The system call the program's main thread is in (from /proc/<pid>/syscall: its number
// and arguments): ppoll whose timeout argument, the third, is null.
bool PtySession::asleepWithoutDeadline() const {
  std::ifstream in("/proc/" + std::to_string(program_) + "/syscall");
  long number = -1;
  std::string fds, count, timeout;
  if (!(in >> number >> fds >> count >> timeout)) return false;
  return number == SYS_ppoll && timeout == "0x0";
}

bool PtySession::waitIdle(std::chrono::milliseconds timeout) {
  const auto until = Clock::now() + timeout;
  for (;;) {
    // It has slept since the typing, so the sleep seen now comes after it took the input.
    if (unread() == 0 && VoluntarySleeps(program_) > sleepsAtTyping_ && asleepWithoutDeadline()) {
      while (readOnce(0ms)) {
      }
      return true;
    }
    if (Clock::now() >= until) return false;
    readOnce(5ms);
  }
}

void PtySession::pump(std::chrono::milliseconds duration) {
  const auto until = Clock::now() + duration;
  do {
    // Short reads near the end, so that a pump lasts about as long as asked.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
    readOnce(std::clamp(left, 1ms, 10ms));
  } while (Clock::now() < until);
}

void PtySession::resize(int columns, int rows) {
  const winsize ws = SizeOf(columns, rows);
  screen_.resize(columns, rows);
  ioctl(master_, TIOCSWINSZ, &ws);
}

void PtySession::signal(int signal) {
  if (!status_) kill(program_, signal);
}

void PtySession::hangUp() {
  close(master_);
  close(slave_);
  master_ = slave_ = -1;
}

std::optional<int> PtySession::status() {
  int status = 0;
  if (!status_ && waitpid(child_, &status, WNOHANG) == child_) {
    status_ = status;
    // Nobody else has the program's side of the terminal open now. Closing it too lets
    // reading see the end of the output, after its last byte, rather than a pause.
    if (slave_ >= 0) close(slave_);
    slave_ = -1;
  }
  return status_;
}

std::optional<int> PtySession::waitExit(std::chrono::milliseconds timeout) {
  const auto until = Clock::now() + timeout;
  while (!status() && Clock::now() < until) readOnce(5ms);
  // Whatever the program wrote last.
  while (readOnce(10ms)) {
  }
  return status_;
}

bool PtySession::stopped() const {
  const auto f = StatFields(program_);
  return !f.empty() && f[0] == "T";
}

double PtySession::cpuSeconds() const {
  const auto f = StatFields(program_);
  if (f.size() < 13) return -1;
  // utime and stime are fields 14 and 15 of the whole line, 12 and 13 after the name.
  const double ticks = std::stod(f[11]) + std::stod(f[12]);
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool PtySession::modesAsAtStart() const {
  // The master side reports the modes of the program's side, even once that is closed.
  termios now{};
  if (master_ < 0 || tcgetattr(master_, &now) != 0) return false;
  return now.c_iflag == modes_.c_iflag && now.c_oflag == modes_.c_oflag &&
         now.c_cflag == modes_.c_cflag && now.c_lflag == modes_.c_lflag;
}

}  // namespace zz::testing
