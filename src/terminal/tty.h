#pragma once
// The terminal device: its input and output descriptors, its modes and its size. Raw mode
// turns off line editing, echo, signal keys and flow control, so that every key (Ctrl+C,
// Ctrl+S and Ctrl+Z included) reaches the program as a byte.
#include <termios.h>

#include <string_view>

namespace zz::terminal {

struct TerminalSize {
  int columns = 80;
  int rows = 25;
};

class Tty {
 public:
  Tty(int inFd, int outFd) : in_(inFd), out_(outFd) {}
  Tty(const Tty&) = delete;
  Tty& operator=(const Tty&) = delete;

  int in() const { return in_; }
  int out() const { return out_; }

  // Saves the present modes (the first time) and switches to raw mode.
  bool enterRawMode();
  // Puts back the modes saved by enterRawMode.
  void restoreModes();
  bool saved() const { return saved_; }
  const termios& savedModes() const { return original_; }

  // The window size; 80 x 25 where the terminal does not say.
  TerminalSize size() const;
  // Writes all of data, going on after interruptions. False when the terminal is gone.
  bool writeAll(std::string_view data) const;

 private:
  int in_;
  int out_;
  bool saved_ = false;
  termios original_{};
};

// The raw form of a terminal's modes.
termios RawModes(const termios& original);

}  // namespace zz::terminal
