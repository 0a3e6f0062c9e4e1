/*
 * Switches a terminal between raw and saved modes, reads its window size and writes data to it in
 * full. enterRawMode() has to read the modes once before restoreModes() has any effect.
 */
#include "terminal/tty.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace zz::terminal {

termios RawModes(const termios& original) {
  termios raw = original;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  // A read waits for at least one byte, with no timeout.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

bool Tty::enterRawMode() {
  // A second call must not save the raw modes over the original ones.
  if (!saved_) {
    if (tcgetattr(in_, &original_) != 0) return false;
    saved_ = true;
  }
  const termios raw = RawModes(original_);
  return tcsetattr(in_, TCSANOW, &raw) == 0;
}

// Input not read yet (a mouse report still on its way) is dropped rather than left for
// the shell.
void Tty::restoreModes() {
  if (saved_) tcsetattr(in_, TCSAFLUSH, &original_);
}

TerminalSize Tty::size() const {
  winsize ws{};
  if (ioctl(out_, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return {};
  return {ws.ws_col, ws.ws_row};
}

bool Tty::writeAll(std::string_view data) const {
  while (!data.empty()) {
    const ssize_t n = write(out_, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write may take only part of the data; the rest goes round again.
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace zz::terminal
