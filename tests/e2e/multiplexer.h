#pragma once
// The real tmux or GNU screen for a test: the multiplexer runs the program as the client of
// the test's emulated terminal (the outer terminal), with a private socket and configuration
// in a directory of its own, so that nothing of a user's setup is touched and tests run side
// by side. It is ended with the test, whatever the program did.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace zz::e2e {

// Whether a program of that name is on the PATH.
bool OnPath(const std::string& name);

enum class Kind { kTmux, kScreen };

// The outer terminal: an xterm as the emulated terminal implements it.
inline constexpr const char* kOuterTerm = "xterm-256color";

struct Stack {
  Kind kind;
  const char* setting;  // tmux's default-terminal, screen's term
  // The TERM the program gets. Given "screen", GNU screen names the entry screen.<the
  // outer TERM> where one is installed (ncurses has screen.xterm-256color), else screen,
  // as under most other terminals; that case is made with env.
  const char* term;
  const char* lang = "C.UTF-8";
  // The outer terminal's COLORTERM, which the multiplexer hands on to the program; the
  // road without the multiplexer runs without it.
  const char* colourTerm = "";
  // The outer terminal's size, the window's; beyond 80 x 25 the program makes it black.
  int columns = 80;
  int rows = 25;
  bool statusLine = false;  // tmux's status line, which takes the window's last row
  // tmux takes the outer terminal for one of 24-bit colour (its RGB feature, given in the
  // terminal-features setting), as it does where the outer entry, the settings or the
  // terminal's answers say so.
  bool outerRgb = false;
  // tmux's escape-time in milliseconds, short so that a lone Esc reaches the program soon;
  // nullptr for tmux's own 500 ms.
  const char* escapeTime = "10";
};

void PrintTo(const Stack& stack, std::ostream* out);

class Multiplexer {
 public:
  Multiplexer(const Stack& stack, const std::filesystem::path& workDirectory);
  ~Multiplexer();
  Multiplexer(const Multiplexer&) = delete;
  Multiplexer& operator=(const Multiplexer&) = delete;

  // Gives tmux a command, as a user at another terminal would.
  void tmux(std::vector<std::string> command) const;
  // The options of a session whose program runs inside the multiplexer.
  testing::PtyOptions options() const;

 private:
  Stack stack_;
  testing::TempDir own_;
  std::string socket_;
  std::string screenDir_;
  std::vector<std::string> wrapper_;
};

}  // namespace zz::e2e
