/*
 * Starts the program on a new pseudo-terminal and moves bytes between it and the test without a
 * second thread. Typing, waiting and pumping all advance through readOnce, which adds what arrives
 * to output_ and feeds the same bytes to screen_, so transcript and screen stay in step. Their
 * loops check a steady-clock deadline between short reads. The wait status is reaped once and kept
 * in status_, which tells the other methods whether pid_ may still be used.
 */
#include "pty_program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <array>
#include <csignal>
#include <cstdlib>

namespace zz::faults {

namespace {

using Clock = std::chrono::steady_clock;

winsize SizeOf(int columns, int rows) {
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(columns);
  ws.ws_row = static_cast<unsigned short>(rows);
  return ws;
}

}  // namespace

PtyProgram::PtyProgram(const std::string& directory, int columns, int rows)
    : screen_(columns, rows) {
  winsize ws = SizeOf(columns, rows);
  if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) std::abort();
  // Once the program has given the terminal back, bytes still being typed are the line
  // discipline's: keep its interrupt key from discarding output the test has not read yet.
  tcgetattr(slave_, &modes_);
  modes_.c_lflag |= NOFLSH;
  tcsetattr(slave_, TCSANOW, &modes_);
  pid_ = fork();
  if (pid_ < 0) std::abort();
  if (pid_ == 0) {
    close(master_);
    // Makes the slave the controlling terminal of a new session and the child's standard input,
    // output and error. A failure from here on shows as exit status 125, 126 or 127, by step.
    if (login_tty(slave_) != 0) _exit(125);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    if (chdir(directory.c_str()) != 0) _exit(126);
    setenv("TERM", "xterm-256color", 1);
    setenv("COLORTERM", "truecolor", 1);
    execl(ZZ_PROGRAM_PATH, "zurazore", static_cast<char*>(nullptr));
    _exit(127);
  }
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  // Keeps programs that the test starts later from holding this terminal open.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
}

PtyProgram::~PtyProgram() {
  // Once reaped, the process id may belong to another process, so it is signalled only while
  // status_ is empty.
  if (!status_) {
    kill(pid_, SIGKILL);
    int ignored = 0;
    waitpid(pid_, &ignored, 0);
  }
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
}

bool PtyProgram::modesAsAtStart() const {
  termios now{};
  if (slave_ < 0 || tcgetattr(slave_, &now) != 0) return false;
  // Compares the four flag words only, against modes_ with NOFLSH already added.
  return now.c_iflag == modes_.c_iflag && now.c_oflag == modes_.c_oflag &&
         now.c_cflag == modes_.c_cflag && now.c_lflag == modes_.c_lflag;
}

std::size_t PtyProgram::unread() const {
  int n = 0;
  return slave_ >= 0 && ioctl(slave_, FIONREAD, &n) == 0 ? static_cast<std::size_t>(n) : 0;
}

std::size_t PtyProgram::offer(std::string_view bytes) {
  if (master_ < 0) return 0;
  const ssize_t n = write(master_, bytes.data(), bytes.size());
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

bool PtyProgram::type(std::string_view bytes, std::chrono::milliseconds timeout) {
  const auto until = Clock::now() + timeout;
  while (!bytes.empty()) {
    // A full terminal may take only part: if 4 of 10 bytes go in, 6 stay for the next round.
    // Reading in between frees a program blocked on its own output, which would otherwise never
    // get to its input.
    bytes.remove_prefix(offer(bytes));
    if (Clock::now() >= until) return false;
    readOnce(bytes.empty() ? 0ms : 1ms);
  }
  return true;
}

bool PtyProgram::readOnce(std::chrono::milliseconds wait) {
  if (master_ < 0) return false;
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(wait.count())) <= 0) return false;
  std::array<char, 65536> buffer;
  const ssize_t n = read(master_, buffer.data(), buffer.size());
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

bool PtyProgram::waitFor(const std::function<bool(const testing::EmulatedTerminal&)>& shown,
                         std::chrono::milliseconds timeout) {
  const auto until = Clock::now() + timeout;
  for (;;) {
    // Tested before the deadline, so the last read still counts and a zero timeout still checks
    // the screen once.
    if (shown(screen_)) return true;
    if (Clock::now() >= until) return false;
    readOnce(10ms);
  }
}

void PtyProgram::pump(std::chrono::milliseconds duration) {
  const auto until = Clock::now() + duration;
  // Reads at least once, even for a zero duration.
  do {
    readOnce(1ms);
  } while (Clock::now() < until);
}

void PtyProgram::resize(int columns, int rows) {
  const winsize ws = SizeOf(columns, rows);
  screen_.resize(columns, rows);
  // The kernel tells the foreground process group of a changed size with SIGWINCH.
  ioctl(master_, TIOCSWINSZ, &ws);
}

void PtyProgram::signal(int signal) {
  if (!status_) kill(pid_, signal);
}

void PtyProgram::hangUp() {
  close(master_);
  close(slave_);
  // With both at -1, offer and readOnce return at once and the destructor closes nothing twice.
  master_ = slave_ = -1;
}

std::optional<int> PtyProgram::status() {
  int status = 0;
  if (!status_ && waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
  return status_;
}

std::optional<int> PtyProgram::waitExit(std::chrono::milliseconds timeout) {
  const auto until = Clock::now() + timeout;
  while (!status() && Clock::now() < until) {
    // After hangUp readOnce no longer waits, so this pause keeps the loop from spinning.
    if (!readOnce(5ms) && master_ < 0) poll(nullptr, 0, 5);
  }
  // Output written just before the end may still be queued; it is read until 5 ms pass with none.
  while (readOnce(5ms)) {
  }
  return status_;
}

bool Shows(const testing::EmulatedTerminal& screen, std::string_view text) {
  for (int row = 1; row <= screen.rows(); ++row) {
    if (screen.find(row, text) > 0) return true;
  }
  return false;
}

}  // namespace zz::faults
