#include "terminal/signals.h"

#include <fcntl.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace zz::terminal {

namespace {

// The handlers reach these only through async-signal-safe calls.
volatile std::sig_atomic_t gWriteFd = -1;
// Whether SIGTSTP was ignored when the handlers were installed.
bool gStopIgnored = false;

struct EmergencyRestore {
  volatile std::sig_atomic_t armed = 0;
  int inFd = -1;
  int outFd = -1;
  int consoleFd = -1;
  termios modes{};
  std::array<char, 256> bytes{};
  std::size_t length = 0;
};
EmergencyRestore gEmergency;

constexpr std::array<int, 7> kEventSignals = {SIGWINCH, SIGTSTP, SIGCONT, SIGTERM,
                                              SIGHUP,   SIGQUIT, SIGINT};
constexpr std::array<int, 5> kFatalSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// What each fatal signal did before (the default, or a tool's handler such as a sanitizer's
// report), so that it still happens after the terminal is given back.
std::array<struct sigaction, kFatalSignals.size()> gPreviousFatal{};

extern "C" void NoteSignal(int signal) {
  const int savedErrno = errno;
  const auto byte = static_cast<unsigned char>(signal);
  if (gWriteFd >= 0) {
    // A full pipe already holds enough to wake the host.
    [[maybe_unused]] const ssize_t n = write(gWriteFd, &byte, 1);
  }
  errno = savedErrno;
}

extern "C" void RestoreAndDie(int signal) {
  if (gEmergency.armed) {
    gEmergency.armed = 0;
    if (gEmergency.consoleFd >= 0) ioctl(gEmergency.consoleFd, KIOCSOUND, 0);
    [[maybe_unused]] const ssize_t n =
        write(gEmergency.outFd, gEmergency.bytes.data(), gEmergency.length);
    tcsetattr(gEmergency.inFd, TCSANOW, &gEmergency.modes);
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

}  // namespace

SignalEvents::~SignalEvents() {
  if (readFd_ < 0) return;
  for (int s : kEventSignals) Install(s, SIG_DFL, 0);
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
  for (int s : kEventSignals) Install(s, NoteSignal, SA_RESTART);
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    struct sigaction action {};
    action.sa_handler = RestoreAndDie;
    sigemptyset(&action.sa_mask);
    action.sa_flags = static_cast<int>(SA_RESETHAND);
    sigaction(kFatalSignals[i], &action, &gPreviousFatal[i]);
  }
  return true;
}

std::vector<int> SignalEvents::take() {
  std::vector<int> signals;
  std::array<unsigned char, 64> buffer{};
  for (;;) {
    const ssize_t n = read(readFd_, buffer.data(), buffer.size());
    if (n <= 0) break;
    signals.insert(signals.end(), buffer.begin(), buffer.begin() + n);
  }
  return signals;
}

bool IsEndRequest(int signal) {
  return signal == SIGTERM || signal == SIGHUP || signal == SIGQUIT || signal == SIGINT;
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

bool JobControlAvailable() {
  return !gStopIgnored && getsid(0) != getpid();
}

void StopProcess() {
  Install(SIGTSTP, SIG_DFL, 0);
  raise(SIGTSTP);
  Install(SIGTSTP, NoteSignal, SA_RESTART);
}

void ArmEmergencyRestore(int inFd, int outFd, const termios& modes, std::string_view bytes,
                         int consoleFd) {
  gEmergency.armed = 0;
  gEmergency.inFd = inFd;
  gEmergency.outFd = outFd;
  gEmergency.consoleFd = consoleFd;
  gEmergency.modes = modes;
  gEmergency.length = std::min(bytes.size(), gEmergency.bytes.size());
  std::memcpy(gEmergency.bytes.data(), bytes.data(), gEmergency.length);
  gEmergency.armed = 1;
}

void DisarmEmergencyRestore() {
  gEmergency.armed = 0;
}

}  // namespace zz::terminal
