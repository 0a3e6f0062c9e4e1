#pragma once
// Signals as events. The handlers of the signals the host acts on (resize, suspend and
// resume, the requests to end) only note the signal in a pipe that the host's poll
// watches, so everything they lead to happens in ordinary code. Fatal signals are the
// exception: their handler puts the terminal back at once, with async-signal-safe calls
// only, and then lets the signal take its course.
#include <termios.h>

#include <string_view>
#include <vector>

namespace zz::terminal {

class SignalEvents {
 public:
  SignalEvents() = default;
  SignalEvents(const SignalEvents&) = delete;
  SignalEvents& operator=(const SignalEvents&) = delete;
  ~SignalEvents();

  // Creates the pipe and installs the handlers; false when the pipe cannot be made.
  bool install();
  // The pipe's end to poll for reading.
  int fd() const { return readFd_; }
  // The signals that arrived since the last call, in order.
  std::vector<int> take();

 private:
  int readFd_ = -1;
};

// Whether a signal asks the program to end (SIGTERM, SIGHUP, SIGQUIT, SIGINT).
bool IsEndRequest(int signal);

// Ends the process by the signal's default action (termination, with a core where that is
// the default), so that the parent sees what ended it.
[[noreturn]] void DieBySignal(int signal);

// Whether the process can be stopped and continued by job control. A session leader's
// process group has no parent in its session to continue it, so the system does not stop
// it; and a process started with SIGTSTP ignored was asked not to stop.
bool JobControlAvailable();
// Stops the process as Ctrl+Z does in a shell, and returns once it is continued.
void StopProcess();

// What the fatal-signal handler does to give the terminal back: the bytes to write and
// the modes to restore; consoleFd, when not -1, is a Linux console to silence.
void ArmEmergencyRestore(int inFd, int outFd, const termios& modes, std::string_view bytes,
                         int consoleFd);
void DisarmEmergencyRestore();

}  // namespace zz::terminal
