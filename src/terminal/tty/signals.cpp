#include "terminal/tty/signals.h"

#include <fcntl.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace zz::terminal {

namespace {

// The handlers reach these only through async-signal-safe calls.
volatile std::sig_atomic_t gWriteFd = -1;
// Each signal noted and not yet taken has one byte in the pipe: a storm of one signal
// writes one byte, so the pipe never fills and no other signal is lost in it.
constexpr int kSignalNumbers = 65;
std::array<std::atomic<bool>, kSignalNumbers> gPending{};
static_assert(std::atomic<bool>::is_always_lock_free);
// Whether SIGTSTP was ignored when the handlers were installed.
bool gStopIgnored = false;

struct EmergencyRestore {
  volatile std::sig_atomic_t armed = 0;
  int inFd = -1;
  int outFd = -1;
  int consoleFd = -1;
  // The shared output descriptor and the flags to put back on it; -1 where unchanged.
  int sharedFd = -1;
  int sharedFlags = -1;
  termios modes{};
  std::array<char, 2048> bytes{};
  std::size_t length = 0;
};
EmergencyRestore gEmergency;

// The host acts on these in its loop: resize, suspend and resume, and the requests to end.
constexpr std::array<int, 5> kEventSignals = {SIGWINCH, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT};
// The stop signals of job control; the program gives the terminal back before it stops.
constexpr std::array<int, 3> kStopSignals = {SIGTSTP, SIGTTIN, SIGTTOU};
// Every signal that ends a process by default and can arrive from outside: the program
// ends as the signal would, after giving the terminal back.
constexpr std::array<int, 13> kEndSignals = {SIGTERM, SIGHUP,    SIGQUIT,   SIGINT,  SIGUSR1,
                                             SIGUSR2, SIGALRM,   SIGVTALRM, SIGPROF, SIGIO,
                                             SIGPWR,  SIGSTKFLT, SIGXCPU};
// Signals of a fault in the program itself: their handler gives the terminal back at once.
constexpr std::array<int, 7> kFatalSignals = {SIGSEGV, SIGBUS,  SIGFPE, SIGILL,
                                              SIGABRT, SIGTRAP, SIGSYS};
// What each fatal signal did before (the default, or a tool's handler such as a sanitizer's
// report), so that it still happens after the terminal is given back.
std::array<struct sigaction, kFatalSignals.size()> gPreviousFatal{};

bool IsRealTime(int signal) {
  return signal >= SIGRTMIN && signal <= SIGRTMAX;
}

extern "C" void NoteSignal(int signal) {
  if (signal <= 0 || signal >= kSignalNumbers) return;
  const int savedErrno = errno;
  const auto byte = static_cast<unsigned char>(signal);
  if (gWriteFd >= 0 && !gPending[static_cast<std::size_t>(signal)].exchange(true)) {
    [[maybe_unused]] const ssize_t n = write(gWriteFd, &byte, 1);
  }
  errno = savedErrno;
}

extern "C" void RestoreAndDie(int signal) {
  if (gEmergency.armed) {
    gEmergency.armed = 0;
    if (gEmergency.consoleFd >= 0) ioctl(gEmergency.consoleFd, KIOCSOUND, 0);
    // Output the terminal has not read is dropped, so that the restore comes next; the
    // descriptor does not block, so a terminal that reads nothing cannot hold the end.
    tcsetattr(gEmergency.inFd, TCSANOW, &gEmergency.modes);
    tcflush(gEmergency.outFd, TCOFLUSH);
    [[maybe_unused]] const ssize_t n =
        write(gEmergency.outFd, gEmergency.bytes.data(), gEmergency.length);
    if (gEmergency.sharedFd >= 0) fcntl(gEmergency.sharedFd, F_SETFL, gEmergency.sharedFlags);
  }
  // The signal, raised again, takes its former course as soon as this handler returns.
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    if (kFatalSignals[i] == signal) sigaction(signal, &gPreviousFatal[i], nullptr);
  }
  raise(signal);
}

void Install(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal, &action, nullptr);
}

// The noted signals restart what they interrupt, except the terminal's stop signals: a
// process in the background that touches the terminal gets SIGTTIN or SIGTTOU for the
// call, which, restarted, would raise it again and again; interrupted, the call fails and
// the host stops the process as the signal asks.
void InstallNoting(int signal) {
  Install(signal, NoteSignal, signal == SIGTTIN || signal == SIGTTOU ? 0 : SA_RESTART);
}

}  // namespace

SignalEvents::~SignalEvents() {
  if (readFd_ < 0) return;
  for (int s : noted_) Install(s, SIG_DFL, 0);
  const int writeFd = gWriteFd;
  gWriteFd = -1;
  close(writeFd);
  close(readFd_);
}

bool SignalEvents::install() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  readFd_ = fds[0];
  gWriteFd = fds[1];
  struct sigaction previous {};
  sigaction(SIGTSTP, nullptr, &previous);
  gStopIgnored = previous.sa_handler == SIG_IGN;
  for (int s : kEventSignals) note(s);
  // A request to end that the program was started to ignore (nohup) stays ignored.
  const auto noteUnlessIgnored = [this](int s) {
    struct sigaction was {};
    sigaction(s, nullptr, &was);
    if (was.sa_handler != SIG_IGN) note(s);
  };
  for (int s : kEndSignals) noteUnlessIgnored(s);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) noteUnlessIgnored(s);
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    struct sigaction action {};
    action.sa_handler = RestoreAndDie;
    sigemptyset(&action.sa_mask);
    action.sa_flags = static_cast<int>(SA_RESETHAND);
    sigaction(kFatalSignals[i], &action, &gPreviousFatal[i]);
  }
  return true;
}

void SignalEvents::note(int signal) {
  InstallNoting(signal);
  noted_.push_back(signal);
}

std::optional<int> SignalEvents::endRequest() {
  std::vector<int> arrived = take();
  held_ = arrived;
  for (int s : arrived) {
    if (IsEndRequest(s)) return s;
  }
  return std::nullopt;
}

std::vector<int> SignalEvents::take() {
  std::vector<int> signals = std::move(held_);
  held_.clear();
  std::array<unsigned char, 64> buffer{};
  for (;;) {
    const ssize_t n = read(readFd_, buffer.data(), buffer.size());
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      // Cleared before it is acted on: the same signal arriving from now on is noted anew.
      gPending[buffer[static_cast<std::size_t>(i)]].store(false);
      signals.push_back(buffer[static_cast<std::size_t>(i)]);
    }
  }
  return signals;
}

bool IsEndRequest(int signal) {
  return IsRealTime(signal) ||
         std::find(kEndSignals.begin(), kEndSignals.end(), signal) != kEndSignals.end();
}

void DieBySignal(int signal) {
  Install(signal, SIG_DFL, 0);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  // A signal whose default is to be ignored does not end the process.
  _exit(128 + signal);
}

bool IsStopRequest(int signal) {
  return std::find(kStopSignals.begin(), kStopSignals.end(), signal) != kStopSignals.end();
}

bool JobControlAvailable() {
  return !gStopIgnored && getsid(0) != getpid();
}

void StopProcess(int signal) {
  Install(signal, SIG_DFL, 0);
  raise(signal);
  InstallNoting(signal);
}

void ArmEmergencyRestore(int inFd, int outFd, const termios& modes, std::string_view bytes,
                         int consoleFd, int sharedFd, int sharedFlags) {
  gEmergency.armed = 0;
  gEmergency.sharedFd = sharedFlags >= 0 ? sharedFd : -1;
  gEmergency.sharedFlags = sharedFlags;
  gEmergency.inFd = inFd;
  gEmergency.outFd = outFd;
  gEmergency.consoleFd = consoleFd;
  gEmergency.modes = modes;
  // What does not fit is cut before the code it would break, so that no code is left open
  // to swallow what the shell writes next.
  const std::size_t room = gEmergency.bytes.size();
  if (bytes.size() > room) {
    const std::size_t lastCode = bytes.substr(0, room).rfind('\x1b');
    bytes = bytes.substr(0, bytes[room] == '\x1b' ? room : std::min(room, lastCode));
  }
  gEmergency.length = bytes.size();
  std::memcpy(gEmergency.bytes.data(), bytes.data(), gEmergency.length);
  gEmergency.armed = 1;
}

void DisarmEmergencyRestore() {
  gEmergency.armed = 0;
}

}  // namespace zz::terminal
