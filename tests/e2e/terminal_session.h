#pragma once
// The real zurazore binary in a pseudo-terminal, its output fed to a terminal emulator.
// A small stand-in for a shell runs it in a process group of its own in the foreground,
// as a shell would, so that job control (Ctrl+Z) works as it does for a user (unless a
// test asks for a session without job control). Every wait
// polls until what it looks for appears, with a timeout of seconds.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"
#include "terminal/vterm_screen.h"

namespace zz::e2e {

using namespace std::chrono_literals;

struct SessionOptions {
  int columns = 80;
  int rows = 25;
  // The environment the program sees besides PATH and HOME: a 24-bit colour xterm unless
  // a test says otherwise.
  std::vector<std::pair<std::string, std::string>> environment = {{"TERM", "xterm-256color"},
                                                                  {"COLORTERM", "truecolor"}};
  // Files (name, bytes) in the working directory before the program starts.
  std::vector<std::pair<std::string, std::string>> files;
  // Started by a stand-in shell with job control; without it the program leads its own
  // session, where nothing can stop it.
  bool jobControl = true;

  static SessionOptions Sized(int columns, int rows) {
    SessionOptions o;
    o.columns = columns;
    o.rows = rows;
    return o;
  }
  static SessionOptions Terminal(std::string term, std::string colourTerm) {
    SessionOptions o;
    o.environment = {{"TERM", std::move(term)}, {"COLORTERM", std::move(colourTerm)}};
    return o;
  }
  static SessionOptions WithFile(std::string name, std::string bytes) {
    SessionOptions o;
    o.files = {{std::move(name), std::move(bytes)}};
    return o;
  }
};

class TerminalSession {
 public:
  static constexpr std::chrono::milliseconds kTimeout = 20s;

  explicit TerminalSession(SessionOptions options = {});
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Types bytes into the terminal.
  void send(std::string_view bytes);
  // Reads the program's output until the predicate holds; false on timeout.
  bool waitFor(const std::function<bool(const testing::EmulatedTerminal&)>& shown,
               std::chrono::milliseconds timeout = kTimeout);
  // Reads whatever output arrives during the given time.
  void pump(std::chrono::milliseconds duration);
  // Resizes the terminal (the program receives SIGWINCH).
  void resize(int columns, int rows);
  void signal(int signal);
  // Waits for the program to end; its wait status, or nothing on timeout.
  std::optional<int> waitExit(std::chrono::milliseconds timeout = kTimeout);
  // Whether the program is stopped (job control).
  bool stopped() const;
  // User and system processor time the program has used so far, in seconds.
  double cpuSeconds() const;

  const testing::EmulatedTerminal& screen() const { return screen_; }
  // Every byte the program has written.
  const std::string& output() const { return output_; }
  std::size_t outputSize() const { return output_.size(); }
  const testing::TempDir& directory() const { return directory_; }
  pid_t pid() const { return program_; }

 private:
  bool readOnce(std::chrono::milliseconds wait);

  testing::TempDir directory_;
  testing::EmulatedTerminal screen_;
  std::string output_;
  int master_ = -1;
  pid_t shell_ = -1;    // the stand-in shell, whose exit status is the program's
  pid_t program_ = -1;  // zurazore itself
  std::optional<int> status_;
};

// The path of the binary under test.
const char* ProgramPath();

}  // namespace zz::e2e
