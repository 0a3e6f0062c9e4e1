/*
 * Forks a child onto a new pseudo-terminal, learns the program's pid from it over a pipe, and
 * drives the program from the master side. Output is taken only in readOnce, which adds the same
 * bytes to output_ and screen_; waitFor, pump and waitExit loop around it, so both stand still
 * between those calls. The child's wait status is kept in status_ once reaped, which tells the
 * destructor whether there is still something to kill.
 */
#include "e2e/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace zz::e2e {

namespace {

using Clock = std::chrono::steady_clock;

// The stand-in shell, in the child that forkpty made: it starts the program in a process
// group of its own, hands it the terminal, tells the test its pid and waits for it, going
// on when it is stopped. It ends as the program ended.
[[noreturn]] void ExecProgram(const SessionOptions& options, const std::string& dir) {
  // Setup failures leave with their own codes between 121 and 127, and through _exit, so the test
  // process's exit handlers do not run in the child.
  if (chdir(dir.c_str()) != 0) _exit(123);
  // Cleared before the options are applied, so the terminal running the tests cannot leak in and a
  // test can leave TERM unset.
  unsetenv("TERM");
  unsetenv("COLORTERM");
  unsetenv("LINES");
  unsetenv("COLUMNS");
  for (const auto& [name, value] : options.environment) setenv(name.c_str(), value.c_str(), 1);
  execl(ProgramPath(), "zurazore", static_cast<char*>(nullptr));
  _exit(127);
}

[[noreturn]] void RunShell(int infoFd, const SessionOptions& options, const std::string& dir) {
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);  // no core files from the signal tests
  // Here the forked child itself becomes the program, so shell_ and program_ hold the same pid.
  if (!options.jobControl) {
    const pid_t self = getpid();
    if (write(infoFd, &self, sizeof self) != sizeof self) _exit(122);
    ExecProgram(options, dir);
  }
  // Holds the program back until it owns the foreground; starting earlier, it could be stopped for
  // touching the terminal from the background.
  int go[2];
  if (pipe(go) != 0) _exit(125);
  const pid_t program = fork();
  if (program == 0) {
    setpgid(0, 0);
    char c = 0;
    if (read(go[0], &c, 1) != 1) _exit(124);
    ExecProgram(options, dir);
  }
  // Set on both sides of the fork, so the group exists whichever process runs first.
  setpgid(program, program);
  // Ignored signals survive exec, so this waits until after the fork.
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
  // Dying of the same signal lets waitExit report it as the program's; 128 plus the number is the
  // fallback.
  std::signal(WTERMSIG(status), SIG_DFL);
  kill(getpid(), WTERMSIG(status));
  _exit(128 + WTERMSIG(status));
}

}  // namespace

const char* ProgramPath() {
  return ZZ_PROGRAM_PATH;
}

TerminalSession::TerminalSession(SessionOptions options) : screen_(options.columns, options.rows) {
  for (const auto& [name, bytes] : options.files) directory_.write(name, bytes);
  int info[2];
  if (pipe2(info, O_CLOEXEC) != 0) std::abort();
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(options.columns);
  ws.ws_row = static_cast<unsigned short>(options.rows);
  shell_ = forkpty(&master_, nullptr, nullptr, &ws);
  if (shell_ < 0) std::abort();
  if (shell_ == 0) {
    close(info[0]);
    RunShell(info[1], options, directory_.str());
  }
  // With this copy open, the read below would never see end of file if the child died before
  // writing.
  close(info[1]);
  if (read(info[0], &program_, sizeof program_) != sizeof program_) program_ = -1;
  close(info[0]);
}

TerminalSession::~TerminalSession() {
  if (!status_) {
    // Killing the shell alone would leave the program running in its own group.
    if (program_ > 0) kill(program_, SIGKILL);
    kill(shell_, SIGKILL);
    int status = 0;
    waitpid(shell_, &status, 0);
  }
  close(master_);
}

void TerminalSession::send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

bool TerminalSession::readOnce(std::chrono::milliseconds wait) {
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(wait.count())) <= 0) return false;
  std::array<char, 65536> buffer{};
  const ssize_t n = read(master_, buffer.data(), buffer.size());
  // On Linux the master reads as an error, not as zero bytes, once the other side is closed.
  if (n <= 0) {
    // The program's side is closed: nothing more will come; do not spin on it.
    if (wait.count() > 0) poll(nullptr, 0, static_cast<int>(wait.count()));
    return false;
  }
  const std::string_view chunk(buffer.data(), static_cast<std::size_t>(n));
  output_ += chunk;
  screen_.write(chunk);
  return true;
}

bool TerminalSession::waitFor(const std::function<bool(const testing::EmulatedTerminal&)>& shown,
                              std::chrono::milliseconds timeout) {
  const auto until = Clock::now() + timeout;
  for (;;) {
    // Checked before the deadline, so even a zero timeout looks at the screen once.
    if (shown(screen_)) return true;
    if (Clock::now() >= until) return false;
    readOnce(20ms);
  }
}

void TerminalSession::pump(std::chrono::milliseconds duration) {
  const auto until = Clock::now() + duration;
  while (Clock::now() < until) readOnce(10ms);
}

void TerminalSession::resize(int columns, int rows) {
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(columns);
  ws.ws_row = static_cast<unsigned short>(rows);
  screen_.resize(columns, rows);
  ioctl(master_, TIOCSWINSZ, &ws);
}

void TerminalSession::signal(int signal) {
  kill(program_, signal);
}

std::optional<int> TerminalSession::waitExit(std::chrono::milliseconds timeout) {
  const auto until = Clock::now() + timeout;
  while (!status_ && Clock::now() < until) {
    int status = 0;
    // Polled between reads, because a program blocked on a full terminal buffer could not exit.
    if (waitpid(shell_, &status, WNOHANG) == shell_) {
      status_ = status;
      break;
    }
    readOnce(10ms);
  }
  // Whatever the program wrote last.
  while (readOnce(10ms)) {
  }
  return status_;
}

namespace {
// The fields of /proc/<pid>/stat after the command name.
std::vector<std::string> StatFields(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  std::vector<std::string> fields;
  // The name may itself contain ")" or spaces: in "42 (a) b) S 1" the last ")" makes S the first
  // field.
  const auto nameEnd = line.rfind(')');
  if (nameEnd == std::string::npos) return fields;
  std::istringstream rest(line.substr(nameEnd + 2));
  for (std::string f; rest >> f;) fields.push_back(f);
  return fields;
}
}  // namespace

bool TerminalSession::stopped() const {
  const auto f = StatFields(program_);
  return !f.empty() && f[0] == "T";
}

double TerminalSession::cpuSeconds() const {
  const auto f = StatFields(program_);
  // A vanished process yields no fields, hence -1.
  if (f.size() < 13) return -1;
  // utime and stime are fields 14 and 15 of the whole line, 12 and 13 after the name.
  const double ticks = std::stod(f[11]) + std::stod(f[12]);
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace zz::e2e
