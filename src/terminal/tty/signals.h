#pragma once
// Signals as events. The handlers of the signals the host acts on (resize, suspend and
// resume, and every signal that would end the process: the requests to end, the user's
// and the timers' signals, the real-time ones) only note the signal in a pipe that the
// host's poll watches, so everything they lead to happens in ordinary code, and the
// program ends as the signal would once the terminal is given back. The signals of a
// fault in the program itself are the exception: their handler puts the terminal back
// at once, with async-signal-safe calls only, and then lets the signal take its course.
#include <termios.h>

#include <optional>
#include <string_view>
#include <vector>

namespace zz::terminal {

class SignalEvents {
 public:
  SignalEvents() = default;
  SignalEvents(const SignalEvents&) = delete;
  SignalEvents& operator=(const SignalEvents&) = delete;
  ~SignalEvents();

  // Creates the pipe and installs the handlers; false when the pipe cannot be made. Done
  // before the terminal's modes are first changed, so that no signal finds them changed
  // and nobody to put them back.
  bool install();
  // The pipe's end to poll for reading.
  int fd() const { return readFd_; }
  // The signals that arrived since the last call, in order.
  std::vector<int> take();
  // Whether a request to end has arrived; the signals read stay for the next take().
  std::optional<int> endRequest();

 private:
  void note(int signal);

  int readFd_ = -1;
  std::vector<int> noted_;  // the signals whose handler this installed
  std::vector<int> held_;   // read by endRequest() and not yet taken
};

// Whether a signal would end the process and asks the program to end: SIGTERM, SIGHUP,
// SIGQUIT, SIGINT, the user's, timers' and resource limits' signals, the real-time ones.
bool IsEndRequest(int signal);

// Ends the process by the signal's default action (termination, with a core where that is
// the default), so that the parent sees what ended it.
[[noreturn]] void DieBySignal(int signal);

// Whether the process can be stopped and continued by job control. A session leader's
// process group has no parent in its session to continue it, so the system does not stop
// it; and a process started with SIGTSTP ignored was asked not to stop.
bool JobControlAvailable();
// Whether a signal asks the process to stop (SIGTSTP, SIGTTIN, SIGTTOU).
bool IsStopRequest(int signal);
// Stops the process by the stop signal given, as Ctrl+Z does in a shell, and returns once
// it is continued.
void StopProcess(int signal);

// What the fatal-signal handler does to give the terminal back: the bytes to write and
// the modes to restore; consoleFd, when not -1, is a Linux console to silence; sharedFlags,
// when not -1, the flags to put back on the shared output descriptor sharedFd.
void ArmEmergencyRestore(int inFd, int outFd, const termios& modes, std::string_view bytes,
                         int consoleFd, int sharedFd = -1, int sharedFlags = -1);
void DisarmEmergencyRestore();

}  // namespace zz::terminal
