#pragma once
// The terminal device: its input and output descriptors, its modes and its size. Raw mode
// turns off line editing, echo, signal keys and flow control, so that every key (Ctrl+C,
// Ctrl+S and Ctrl+Z included) reaches the program as a byte.
//
// Output never blocks: a terminal that stops reading (a stalled connection, a frozen
// emulator) must not keep the program from its keys and signals. The program writes
// through a descriptor of its own for the terminal, opened without blocking, so that the
// shell's descriptors keep their mode; where the terminal cannot be opened again by
// name, the shared descriptor is switched for the run and switched back at the end.
#include <termios.h>

#include <chrono>
#include <string_view>

namespace zz::terminal {

struct TerminalSize {
  int columns = 80;
  int rows = 25;
};

class Tty {
 public:
  // The longest a whole write waits for the terminal to take it.
  static constexpr std::chrono::milliseconds kWriteTimeout{200};

  Tty(int inFd, int outFd) : in_(inFd), out_(outFd), given_(outFd) {}
  Tty(const Tty&) = delete;
  Tty& operator=(const Tty&) = delete;
  ~Tty();

  int in() const { return in_; }
  int out() const { return out_; }
  // The output descriptor the program was given, which it shares with the shell.
  int given() const { return given_; }

  // Saves the present modes (the first time) and switches to raw mode, once the process
  // is in the foreground.
  bool enterRawMode();
  // Whether the process is in the terminal's foreground (or the terminal has none).
  bool inForeground() const;
  // Puts back the modes saved by enterRawMode, at once, and drops input not read yet (a
  // mouse report still on its way) rather than leave it for the shell.
  void restoreModes();
  // Discards output the terminal has not read yet.
  void discardOutput() const;
  bool saved() const { return saved_; }
  const termios& savedModes() const { return original_; }

  // The window size; 80 x 25 where the terminal does not say.
  TerminalSize size() const;
  // Writes as much of data as the terminal takes now; the count written, or -1 when the
  // terminal is gone.
  long writeSome(std::string_view data) const;
  // Writes all of data, waiting for the terminal at most kWriteTimeout. False when the
  // terminal is gone or did not take it all in time.
  bool writeAll(std::string_view data) const;
  // The file status flags to put back on the shared output descriptor at the end; -1
  // when the program writes through a descriptor of its own.
  int sharedFlagsToRestore() const { return sharedFlags_; }
  // Puts them back (the shell must not find its terminal without blocking), until raw
  // mode is entered again; the last writes to the terminal come before.
  void restoreSharedFlags();

 private:
  void makeOutputNonBlocking();

  int in_;
  int out_;
  int given_;             // the output descriptor the program was given
  int own_ = -1;          // the program's own descriptor for the terminal, if any
  int sharedFlags_ = -1;  // the given descriptor's flags, where they were changed
  bool saved_ = false;
  termios original_{};
};

// The raw form of a terminal's modes.
termios RawModes(const termios& original);

// Whether two terminal descriptors are one terminal, however each was opened (by the
// device's own name or as /dev/tty). The modes are set on the input side only, so the
// program takes standard input and output only when they are the same terminal.
bool SameTerminal(int a, int b);

}  // namespace zz::terminal
