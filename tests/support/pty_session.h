#pragma once
// The real zurazore binary on the far side of a pseudo-terminal whose output feeds a
// terminal emulator, so that tests see what a user at the terminal would see.
//
// A small stand-in for a shell runs the program in a process group of its own in the
// foreground, as a shell would, so that job control (Ctrl+Z) works as it does for a user;
// without job control the program leads its own session, where nothing can stop it.
// The test never blocks: input is offered without waiting and output is read whenever the
// test looks, so a program that stops reading can fail a test but not hang it. Every wait
// polls until what it looks for appears, with a timeout of seconds.
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/temp_dir.h"
#include "support/vterm_screen.h"

namespace zz::testing {

struct PtyOptions {
  int columns = 80;
  int rows = 25;
  // The environment the program sees besides PATH and HOME: a 24-bit colour xterm unless
  // a test says otherwise.
  std::vector<std::pair<std::string, std::string>> environment = {
      {"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}, {"LANG", "C.UTF-8"}};
  // The working directory, which the test keeps; empty for a fresh one that the session
  // makes and removes.
  std::string directory;
  // Files (name, bytes) in the working directory before the program starts.
  std::vector<std::pair<std::string, std::string>> files;
  // Started by a stand-in shell with job control; without it the program leads its own
  // session, where nothing can stop it.
  bool jobControl = true;
  // Run as the unprivileged user 65534 when the test runs as root, so that the working
  // directory's permissions apply to the program as they do to an ordinary user.
  bool unprivileged = false;
  // What the terminal answers, once, when the program asks for its device attributes
  // (ESC [ c), as a real terminal answers its queries: xterm's attributes and nothing
  // else unless a test says otherwise; empty: it answers nothing.
  std::string queryReply = "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";
  // The terminal reports the cursor's position when asked (ESC [ 6 n), as every terminal
  // of the xterm family does.
  bool answersPosition = true;
  // The terminal reports its sixteen colours when asked (OSC 4 ; n ; ?), as most of the
  // xterm family does; it obeys OSC 4 and OSC 104 in any case.
  bool answersPalette = false;
  // What the terminal showed before the program started, as the shell's output: a theme
  // script's colours (OSC 4), say.
  std::string shellOutput;
  // A program that runs the binary, such as a terminal multiplexer: its arguments, to
  // which the binary's path is added as the last one. The environment above is then the
  // wrapper's, which hands on to the binary what it hands on.
  std::vector<std::string> wrapper;

  static PtyOptions Sized(int columns, int rows);
  static PtyOptions Terminal(std::string term, std::string colourTerm);
  static PtyOptions WithFile(std::string name, std::string bytes);
};

class PtySession {
 public:
  static constexpr std::chrono::milliseconds kTimeout = std::chrono::seconds(20);

  explicit PtySession(const PtyOptions& options = {});
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Offers bytes as typed input; returns how many the terminal took without waiting.
  std::size_t offer(std::string_view bytes);
  // Types bytes, reading output meanwhile; false when they were not all taken in time.
  bool type(std::string_view bytes, std::chrono::milliseconds timeout = kTimeout);
  // The typed bytes the program has not read yet.
  std::size_t unread() const;

  // Reads output until the screen satisfies `shown`; false on timeout.
  bool waitFor(const std::function<bool(const EmulatedTerminal&)>& shown,
               std::chrono::milliseconds timeout = kTimeout);
  // Reads output until the program has taken what was last typed, has done all it does
  // for it and sleeps waiting for input with nothing to time (in ppoll without a timeout),
  // and all its output is read; false on timeout. Only for a session without a wrapper,
  // whose program is the binary itself.
  bool waitIdle(std::chrono::milliseconds timeout = kTimeout);
  // Reads whatever output arrives during the given time; at least once, however short.
  void pump(std::chrono::milliseconds duration);

  // Resizes the terminal (the program receives SIGWINCH).
  void resize(int columns, int rows);
  // Sends the program a signal, unless it has ended.
  void signal(int signal);
  // Closes the terminal's side, as when its window is closed.
  void hangUp();

  // The program's wait status once it has ended (checked without waiting), else nothing.
  std::optional<int> status();
  // Waits for the program to end; its wait status, or nothing on timeout.
  std::optional<int> waitExit(std::chrono::milliseconds timeout = kTimeout);
  // Whether the program is stopped (job control).
  bool stopped() const;
  // User and system processor time the program has used so far, in seconds.
  double cpuSeconds() const;
  // Whether the terminal's modes are those it had when the program started.
  bool modesAsAtStart() const;

  const EmulatedTerminal& screen() const { return screen_; }
  // Every byte the program has written.
  const std::string& output() const { return output_; }
  std::size_t outputSize() const { return output_.size(); }
  const std::filesystem::path& directory() const { return directory_; }

 private:
  bool readOnce(std::chrono::milliseconds wait);
  bool asleepWithoutDeadline() const;

  std::optional<TempDir> ownDirectory_;
  std::filesystem::path directory_;
  EmulatedTerminal screen_;
  std::string output_;
  std::string queryReply_;
  bool answersPalette_ = false;
  bool answersPosition_ = true;
  int master_ = -1;
  int slave_ = -1;  // kept open to see the program's unread input
  termios modes_{};
  pid_t child_ = -1;    // the stand-in shell, or the program itself without job control
  pid_t program_ = -1;  // zurazore
  std::optional<int> status_;
  // How often the program had gone to sleep when input was last typed.
  long sleepsAtTyping_ = -1;
};

// The path of the binary under test.
const char* ProgramPath();

}  // namespace zz::testing
