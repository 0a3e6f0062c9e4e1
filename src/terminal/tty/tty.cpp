/*
 * Switches a terminal between its own modes and raw ones and writes to it without blocking. The
 * first enterRawMode saves the modes that restoreModes later puts back, and chooses the descriptor
 * held in out_, which both write methods and the size query use. writeSome stops where the
 * terminal takes no more, and writeAll waits and calls it again until a deadline. The destructor
 * puts back descriptor flags but not modes, so restoreModes has to be called separately.
 */
#include "terminal/tty/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

#include "terminal/tty/signals.h"

namespace zz::terminal {

termios RawModes(const termios& original) {
  termios raw = original;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  // With output processing off, a line feed moves down without returning to the first column.
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  // A blocking read waits for one byte, however long that takes, and then returns.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

namespace {

// The device number of the terminal behind a descriptor: the line itself even where the
// descriptor is /dev/tty, which stat would give as a device of its own.
bool DeviceOf(int fd, dev_t& device) {
#ifdef TIOCGDEV
  unsigned int number = 0;
  if (ioctl(fd, TIOCGDEV, &number) == 0) {
    device = number;
    return true;
  }
#endif
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
  // st_rdev is the device the node stands for; st_dev would be the file system that holds the
  // node.
  device = st.st_rdev;
  return true;
}

}  // namespace

bool SameTerminal(int a, int b) {
  dev_t first = 0;
  dev_t second = 0;
  // Both lookups must succeed, or two failures would compare equal as 0 and 0.
  return DeviceOf(a, first) && DeviceOf(b, second) && first == second;
}

Tty::~Tty() {
  restoreSharedFlags();
  if (own_ >= 0) close(own_);
}

void Tty::restoreSharedFlags() {
  // -1 means nothing to put back, so a second call does nothing.
  if (sharedFlags_ < 0) return;
  fcntl(given_, F_SETFL, sharedFlags_);
  sharedFlags_ = -1;
}

void Tty::makeOutputNonBlocking() {
  if (own_ >= 0 || sharedFlags_ >= 0) return;
  std::array<char, 256> name{};
  if (ttyname_r(given_, name.data(), name.size()) == 0) {
    // Opening by name gives a separate open file description; a dup would share its O_NONBLOCK
    // with the shell.
    own_ = open(name.data(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (own_ >= 0) {
      out_ = own_;
      return;
    }
  }
  const int flags = fcntl(given_, F_GETFL);
  // A descriptor that was already non-blocking is left so, with nothing recorded to put back.
  if (flags < 0 || (flags & O_NONBLOCK) != 0) return;
  if (fcntl(given_, F_SETFL, flags | O_NONBLOCK) == 0) sharedFlags_ = flags;
}

bool Tty::inForeground() const {
  const pid_t group = tcgetpgrp(in_);
  return group < 0 || group == getpgrp();
}

// A process in the background that sets the terminal's modes is stopped for it; it waits
// stopped, as the system would stop it, until the shell brings it to the foreground.
bool Tty::enterRawMode() {
  while (!inForeground() && JobControlAvailable()) StopProcess(SIGTTOU);
  // Saved once only: a second save while raw would take the raw modes for the user's.
  if (!saved_) {
    if (tcgetattr(in_, &original_) != 0) return false;
    saved_ = true;
  }
  makeOutputNonBlocking();
  const termios raw = RawModes(original_);
  return tcsetattr(in_, TCSANOW, &raw) == 0;
}

void Tty::restoreModes() {
  if (!saved_) return;
  tcsetattr(in_, TCSANOW, &original_);
  tcflush(in_, TCIFLUSH);
}

void Tty::discardOutput() const {
  tcflush(out_, TCOFLUSH);
}

TerminalSize Tty::size() const {
  winsize ws{};
  if (ioctl(out_, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return {};
  return {ws.ws_col, ws.ws_row};
}

long Tty::writeSome(std::string_view data) const {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = write(out_, data.data() + done, data.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // If 300 of 1000 bytes went out before this, the result is 300 and the caller keeps the
      // rest.
      break;
    } else {
      return -1;
    }
  }
  return static_cast<long>(done);
}

bool Tty::writeAll(std::string_view data) const {
  using Clock = std::chrono::steady_clock;
  // One deadline covers the whole write, so a terminal that takes a few bytes at a time cannot
  // extend it.
  const auto until = Clock::now() + kWriteTimeout;
  for (;;) {
    const long n = writeSome(data);
    if (n < 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
    if (data.empty()) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    if (left.count() <= 0) return false;
    pollfd p{out_, POLLOUT, 0};
    // A timeout or a signal goes round again, which gives the write one more try before the time
    // is checked.
    if (poll(&p, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) return false;
  }
}

}  // namespace zz::terminal
