#pragma once
// The real zurazore binary on the far side of a pseudo-terminal whose output feeds a
// terminal emulator. Unlike a person at a terminal the test never blocks: input is
// offered without waiting and output is read whenever the test looks, so a program that
// stops reading cannot hang the test, only fail it.
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/vterm_screen.h"

namespace zz::faults {

using namespace std::chrono_literals;

class PtyProgram {
 public:
  // Starts the program in `directory` in a terminal of the given size, as a 24-bit colour
  // xterm.
  PtyProgram(const std::string& directory, int columns = 80, int rows = 25);
  ~PtyProgram();
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  // Offers bytes as typed input; returns how many the terminal took without waiting.
  std::size_t offer(std::string_view bytes);
  // Whether the terminal's modes are those it had when the program started.
  bool modesAsAtStart() const;
  // The typed bytes the program has not read yet.
  std::size_t unread() const;
  // Types bytes, reading output meanwhile; false when they were not all taken in time.
  bool type(std::string_view bytes, std::chrono::milliseconds timeout = 10s);
  // Reads output until the screen satisfies `shown`; false on timeout.
  bool waitFor(const std::function<bool(const testing::EmulatedTerminal&)>& shown,
               std::chrono::milliseconds timeout = 10s);
  // Reads whatever output comes during the given time.
  void pump(std::chrono::milliseconds duration);
  void resize(int columns, int rows);
  void signal(int signal);
  // Closes the terminal's side, as when its window is closed.
  void hangUp();

  // The program's wait status once it has ended (checked without waiting), else nothing.
  std::optional<int> status();
  // Waits for the program to end; its wait status, or nothing on timeout.
  std::optional<int> waitExit(std::chrono::milliseconds timeout = 10s);

  const testing::EmulatedTerminal& screen() const { return screen_; }
  const std::string& output() const { return output_; }

 private:
  bool readOnce(std::chrono::milliseconds wait);

  testing::EmulatedTerminal screen_;
  std::string output_;
  int master_ = -1;
  int slave_ = -1;  // kept open to see the terminal's modes and its unread input
  termios modes_{};
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// Whether any row of the screen shows the text.
bool Shows(const testing::EmulatedTerminal& screen, std::string_view text);

}  // namespace zz::faults
