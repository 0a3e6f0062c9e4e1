#include "terminal/host/terminal_host.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <utility>

#include "terminal/caps/terminal_query.h"
#include "terminal/output/palette_codes.h"
#include "terminal/tty/console_devices.h"
#include "terminal/tty/terminal_modes.h"

namespace zz::terminal {

namespace {

constexpr std::uint8_t kCtrlC = 3;
constexpr std::uint8_t kCtrlZ = 26;
constexpr std::uint8_t kEsc = 27;
// How many times a poll returns at once, after the last input, while the mouse driver
// holds what the program has not read; a program that never asks the driver is then
// waited for as usual.
constexpr int kUnseenReturns = 2;
// How long after the start-up questions their answers may still come.
constexpr std::chrono::seconds kLateAnswers{3};

timespec TimeoutUntil(TerminalHost::Clock::time_point deadline,
                      TerminalHost::Clock::time_point now) {
  const auto wait = std::max(deadline - now, TerminalHost::Clock::duration::zero());
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
  return {static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
}

}  // namespace

TerminalHost::TerminalHost(Tty& tty, SignalEvents& signals, const Capabilities& capabilities,
                           std::map<std::string, pc::KeyStroke> terminalKeys)
    : tty_(tty),
      capabilities_(capabilities),
      decoder_(std::move(terminalKeys)),
      signals_(signals),
      sound_(tty, capabilities.linuxConsole) {
  renderer_.emplace(capabilities.output);
}

void TerminalHost::attach(pc::Machine& machine) const {
  machine.mouse.installed = capabilities_.mouse;
  machine.mouse.reportedButtons = 2;
}

bool TerminalHost::open() {
  if (open_) return true;
  if (signals_.fd() < 0 && !signals_.install()) return false;
  if (!tty_.enterRawMode()) return false;
  open_ = true;
  const TerminalSize size = tty_.size();
  renderer_->resize(size.columns, size.rows);
  enterModes();
  askForRoom(size);
  if (!tmuxStatusKnown_) askTmuxStatus();
  return true;
}

std::string TerminalHost::ask(std::string_view query) {
  if (!open_) return {};
  // What the host sent before goes first (the alternate screen above all).
  if (!unsent_.empty()) tty_.writeAll(std::exchange(unsent_, {}));
  std::string replies = AskTerminal(tty_, signals_, query);
  if (const auto signal = signals_.endRequest()) endBySignal(*signal);
  typedBefore_ += replies;
  // The rest of the answers may still be on their way over a slow link (the bytes read so
  // far end the wait where they hold the last one).
  decoder_.awaitReplies(Clock::now() + kLateAnswers);
  return replies;
}

void TerminalHost::adopt(const Capabilities& capabilities) {
  capabilities_ = capabilities;
  renderer_.emplace(capabilities.output);
  const TerminalSize size = tty_.size();
  renderer_->resize(size.columns, size.rows);
  if (tmuxStatusKnown_) renderer_->setTmuxStatusLine(tmuxStatus_.answer().statusLine);
  if (open_) armRestore();
}

void TerminalHost::askTmux() {
  tmuxStatus_.ask(Clock::now(), kQueryTimeout);
}

TmuxAnswer TerminalHost::awaitTmux() {
  AwaitTmuxAnswer(tmuxStatus_, signals_);
  if (const auto signal = signals_.endRequest()) endBySignal(*signal);
  tmuxStatus_.cancel();
  if (!tmuxStatus_.answered()) return {};
  tmuxStatusKnown_ = true;
  renderer_->setTmuxStatusLine(tmuxStatus_.answer().statusLine);
  return tmuxStatus_.answer();
}

void TerminalHost::askTmuxStatus() {
  if (capabilities_.output.insideTmux && renderer_->tooSmall()) tmuxStatus_.ask(Clock::now());
}

void TerminalHost::answerTmuxStatus(pc::Machine& machine) {
  if (!tmuxStatus_.collect(Clock::now())) return;
  renderer_->setTmuxStatusLine(tmuxStatus_.answer().statusLine);
  present(machine);
}

// A window too small for the screen is asked to grow where the terminal takes such a
// request; the notice stays until it does.
void TerminalHost::askForRoom(TerminalSize size) {
  if (!capabilities_.mayResizeWindow || !renderer_->tooSmall()) return;
  ownSize_ = size;
  askedSize_ = {std::max(size.columns, pc::kColumns), std::max(size.rows, pc::kRows)};
  givesSizeBack_ = true;
  armRestore();
  send(WindowSizeRequest(askedSize_.columns, askedSize_.rows));
}

// What the fatal-signal handler gives back; a crash during a tone must not leave a
// console beeping.
void TerminalHost::armRestore() {
  ArmEmergencyRestore(tty_.in(), tty_.out(), tty_.savedModes(), leaveBytes(),
                      capabilities_.linuxConsole ? tty_.out() : -1, tty_.given(),
                      tty_.sharedFlagsToRestore());
}

// The modes come first, so that a restore cut short still gives back the screen, the
// cursor and the mouse; the terminal's own colours follow. The console's colours go back
// before the window is cleared: a framebuffer console recolours only what it draws after
// the change, and the shell's screen is to be drawn in its own colours.
std::string ModesOffBytes(const Capabilities& capabilities) {
  const OutputRules& output = capabilities.output;
  const bool console = output.palette == TerminalPalette::kConsole;
  std::string bytes = output.synchronizedOutput ? std::string(kEndFrame) : std::string();
  bytes += output.leaveAlternate;
  if (console) bytes += capabilities.paletteGiveBack;
  bytes += kLeaveScreen;
  bytes += capabilities.keypadOff;
  if (!console) bytes += capabilities.paletteGiveBack;
  return bytes;
}

std::string TerminalHost::modesOffBytes() const {
  return ModesOffBytes(capabilities_);
}

std::string TerminalHost::leaveBytes() const {
  std::string bytes = modesOffBytes();
  if (givesSizeBack_) bytes += WindowSizeRequest(ownSize_.columns, ownSize_.rows);
  return bytes;
}

void TerminalHost::close() {
  if (!open_) return;
  open_ = false;
  sound_.shutdown(Clock::now());
  // Ctrl+C and the signals end the process without destructors: no tmux child is left.
  tmuxStatus_.cancel();
  DisarmEmergencyRestore();
  tty_.restoreModes();
  std::string bytes = leaveBytes();
  givesSizeBack_ = false;
  giveBack(bytes);
  tty_.restoreSharedFlags();
}

// The modes go back at once; output the terminal never read is dropped, and the bytes
// that give the terminal back are written as far as it takes them in a short while.
void TerminalHost::giveBack(std::string_view bytes) {
  unsent_.clear();
  frameWanted_ = false;
  tty_.discardOutput();
  tty_.writeAll(bytes);
}

void TerminalHost::enterModes() {
  tty_.enterRawMode();
  std::string modes(kEnterScreen);
  if (capabilities_.mouse) modes += kMouseOn;
  // In keypad transmit mode the keys send the sequences that the terminfo entry names.
  modes += capabilities_.keypadOn;
  modes += capabilities_.enableAlternate;
  send(modes);
  armRestore();
  renderer_->invalidate();
}

void TerminalHost::leaveModes() {
  DisarmEmergencyRestore();
  tty_.restoreModes();
  giveBack(modesOffBytes());
  tty_.restoreSharedFlags();
}

void TerminalHost::present(pc::Machine& machine) {
  if (!unsent_.empty()) {
    frameWanted_ = true;
    return;
  }
  frameWanted_ = false;
  frame_.clear();
  renderer_->render(machine.video, frame_);
  if (!frame_.empty()) send(frame_);
}

void TerminalHost::send(std::string_view bytes) {
  if (!unsent_.empty()) {
    unsent_ += bytes;
    return;
  }
  const long n = tty_.writeSome(bytes);
  if (n < 0) return;  // the terminal is gone; its hang-up ends the program
  bytes.remove_prefix(static_cast<std::size_t>(n));
  unsent_ = bytes;
}

void TerminalHost::sendMore(pc::Machine& machine) {
  const long n = tty_.writeSome(unsent_);
  if (n < 0) {
    unsent_.clear();
    return;
  }
  unsent_.erase(0, static_cast<std::size_t>(n));
  if (unsent_.empty() && frameWanted_) present(machine);
}

void TerminalHost::redrawWhole(pc::Machine& machine) {
  const TerminalSize size = tty_.size();
  renderer_->resize(size.columns, size.rows);
  // The pointer may have moved anywhere meanwhile; motion counts from its next report.
  mouseFeed_.forget();
  // A window that the user has sized since the program asked keeps the user's size.
  const bool asked = size.columns == askedSize_.columns && size.rows == askedSize_.rows;
  if (givesSizeBack_ && !asked && !renderer_->tooSmall()) {
    givesSizeBack_ = false;
    armRestore();
  }
  askTmuxStatus();
  present(machine);
}

void TerminalHost::idle(pc::Machine& machine) {
  if (!machine.keyboard.empty()) return;
  // The screen the Esc led to shows before the key typed after it acts there.
  if (!typedAfterEsc_.empty()) {
    present(machine);
    if (giveTypedAfterEsc(machine)) return;
  }
  if (mouseHoldsUnread(machine) && unseenReturns_ < kUnseenReturns) {
    ++unseenReturns_;
    present(machine);
    pump(machine, Clock::now());
    return;
  }
  present(machine);
  const bool watched = clockWatched_;
  clockWatched_ = false;
  if (watched) {
    pump(machine, clock_.nextTickAfter(Clock::now()));
  } else {
    pump(machine, std::nullopt);
  }
}

// A change the program has not asked the driver about since it came, or clicks it has not
// read: those made while the program did not ask the driver (the palette selector takes
// no mouse) wait there, as on the PC, for the first poll of a screen that looks for them,
// which may come only after a key has changed the screen.
bool TerminalHost::mouseHoldsUnread(const pc::Machine& machine) {
  const pc::MouseDriver& mouse = machine.mouse;
  if (!mouse.installed) return false;
  if (mouseUnseen_ && mouse.requests() != requestsAtChange_) mouseUnseen_ = false;
  return mouseUnseen_ || mouse.releaseCount(0) > 0 || mouse.releaseCount(1) > 0;
}

std::uint32_t TerminalHost::tickCount(pc::Machine&) {
  clockWatched_ = true;
  return clock_.ticksAt(Clock::now());
}

void TerminalHost::awaitNextTick(pc::Machine& machine) {
  clockWatched_ = true;
  present(machine);
  const Clock::time_point until = clock_.nextTickAfter(Clock::now());
  while (Clock::now() < until) pump(machine, until);
}

void TerminalHost::speakerChanged(pc::Machine& machine) {
  ring(sound_.changed(machine.speaker, machine.keyboard.taken(), Clock::now()));
}

void TerminalHost::ring(int times) {
  for (int i = 0; i < times; ++i) send(kBell);
}

void TerminalHost::typematicChanged(pc::Machine& machine) {
  if (!capabilities_.linuxConsole) return;
  SetConsoleRepeat(tty_.in(),
                   TypematicTiming(machine.keyboard.delayCode, machine.keyboard.rateCode));
}

bool TerminalHost::pump(pc::Machine& machine, std::optional<Clock::time_point> deadline) {
  bool first = true;
  for (;;) {
    Clock::time_point now = Clock::now();
    ring(sound_.check(now));
    std::vector<InputEvent> events;
    if (!typedBefore_.empty()) {
      feed(machine, typedBefore_, events);
      typedBefore_.clear();
    }
    expire(machine, now, events);
    if (take(machine, events)) return true;
    if (!first && deadline && now >= *deadline) return false;
    first = false;

    std::optional<Clock::time_point> until = deadline;
    for (auto other : {decoder_.deadline(), tmuxStatus_.deadline(), sound_.deadline()}) {
      if (other) until = until ? std::min(*until, *other) : *other;
    }
    // The terminal is always read, whatever waits in the keyboard buffer, so that Ctrl+C
    // acts as it is typed; it is written to as it takes more; and tmux is heard where it
    // was asked about its status line.
    std::array<pollfd, 4> fds{};
    fds[0] = {signals_.fd(), POLLIN, 0};
    fds[1] = {tty_.in(), POLLIN, 0};
    nfds_t count = 2;
    const bool writing = !unsent_.empty();
    if (writing) fds[count++] = {tty_.out(), POLLOUT, 0};
    const bool asking = tmuxStatus_.fd() >= 0;
    if (asking) fds[count++] = {tmuxStatus_.fd(), POLLIN, 0};
    const timespec timeout = until ? TimeoutUntil(*until, now) : timespec{};
    const int ready = ppoll(fds.data(), count, until ? &timeout : nullptr, nullptr);
    if (ready < 0 && errno != EINTR) return false;
    // tmux's answer, or the end of the wait for it.
    if (asking && (fds[count - 1].revents != 0 || ready == 0)) answerTmuxStatus(machine);
    if (ready <= 0) continue;
    if (fds[0].revents != 0) handleSignals(machine);
    if (writing && fds[2].revents != 0) sendMore(machine);
    if (fds[1].revents != 0 && readInput(machine)) return true;
  }
}

bool TerminalHost::readInput(pc::Machine& machine) {
  std::array<char, 4096> buffer{};
  const ssize_t n = read(tty_.in(), buffer.data(), buffer.size());
  if (n == 0 || (n < 0 && errno == EIO)) endBySignal(SIGHUP);  // the terminal is gone
  if (n < 0) return false;
  std::vector<InputEvent> events;
  feed(machine, {buffer.data(), static_cast<std::size_t>(n)}, events);
  return take(machine, events);
}

void TerminalHost::feed(const pc::Machine& machine, std::string_view bytes,
                        std::vector<InputEvent>& events) {
  const bool held = decoder_.deadline().has_value();
  decoder_.feed(bytes, Clock::now(), events);
  if (!held && decoder_.deadline()) discardsWhenHeld_ = machine.keyboard.discards();
}

void TerminalHost::expire(const pc::Machine& machine, Clock::time_point now,
                          std::vector<InputEvent>& events) {
  const std::size_t before = events.size();
  decoder_.expire(now, events);
  if (machine.keyboard.discards() == discardsWhenHeld_) return;
  const auto typedBeforeDiscard = [](const InputEvent& e) {
    return e.kind == InputEvent::Kind::kKey;
  };
  events.erase(std::remove_if(events.begin() + static_cast<std::ptrdiff_t>(before), events.end(),
                              typedBeforeDiscard),
               events.end());
}

bool TerminalHost::take(pc::Machine& machine, const std::vector<InputEvent>& events) {
  bool delivered = false;
  // Keys that came after an Esc in the same read (or behind keys that wait so) were typed
  // after it: they wait until the program has taken the Esc.
  bool afterEsc = !typedAfterEsc_.empty();
  for (const InputEvent& e : events) {
    if (e.kind == InputEvent::Kind::kKey && e.key == pc::OrdinaryKey(kCtrlC)) {
      close();
      std::exit(kInterruptStatus);
    }
    if (e.kind == InputEvent::Kind::kKey && e.key == pc::OrdinaryKey(kCtrlZ)) {
      suspend(machine, SIGTSTP);
      continue;
    }
    // Nothing acts unseen: while the notice shows, keys and the mouse are dropped.
    if (renderer_->tooSmall()) continue;
    if (e.kind == InputEvent::Kind::kKey && afterEsc) {
      if (typedAfterEsc_.size() < pc::Keyboard::kCapacity) typedAfterEsc_.push_back(e.key);
    } else if (e.kind == InputEvent::Kind::kKey) {
      delivered = machine.keyboard.push(e.key) || delivered;
      if (e.key == pc::OrdinaryKey(kEsc)) afterEsc = true;
    } else if (machine.mouse.installed && mouseFeed_.apply(e.mouse, machine.mouse)) {
      delivered = true;
      mouseUnseen_ = true;
      requestsAtChange_ = machine.mouse.requests();
    }
  }
  if (delivered) unseenReturns_ = 0;
  return delivered;
}

// However many signals came since the last wake, the window is drawn again once.
bool TerminalHost::giveTypedAfterEsc(pc::Machine& machine) {
  bool delivered = false;
  while (!typedAfterEsc_.empty()) {
    const pc::KeyStroke key = typedAfterEsc_.front();
    typedAfterEsc_.pop_front();
    // Nothing acts unseen: while the notice shows, keys are dropped.
    if (renderer_->tooSmall()) continue;
    delivered = machine.keyboard.push(key) || delivered;
    if (key == pc::OrdinaryKey(kEsc)) break;
  }
  if (delivered) unseenReturns_ = 0;
  return delivered;
}

void TerminalHost::handleSignals(pc::Machine& machine) {
  bool resized = false;
  for (int s : signals_.take()) {
    if (IsEndRequest(s)) endBySignal(s);
    if (s == SIGWINCH) resized = true;
    if (IsStopRequest(s) && suspend(machine, s)) resized = false;
    if (s == SIGCONT && resumedOurselves_) {
      resumedOurselves_ = false;  // suspend() has already taken the terminal back
    } else if (s == SIGCONT) {
      // Continued after a stop that was not ours: the shell may have changed the modes.
      enterModes();
      resized = true;
    }
  }
  if (resized) redrawWhole(machine);
}

// Without job control nothing would stop the process, and the terminal would only flicker
// through its ordinary modes, in which typed keys become signals and flow control. A
// process in the background has no terminal to give back; once continued, the terminal
// is taken again when the process is in the foreground (enterModes waits for it).
bool TerminalHost::suspend(pc::Machine& machine, int signal) {
  if (!JobControlAvailable()) return false;
  sound_.silence(Clock::now());
  if (tty_.inForeground()) leaveModes();
  StopProcess(signal);
  resumedOurselves_ = true;
  enterModes();
  redrawWhole(machine);
  return true;
}

void TerminalHost::endBySignal(int signal) {
  close();
  DieBySignal(signal);
}

}  // namespace zz::terminal
