#pragma once
// The machine in a real terminal: it shows the machine's screen, feeds it the terminal's
// keys and mouse, keeps its time on the monotonic clock and sounds its speaker. Waiting is
// done in poll(2), so an idle program costs no processor time and input is answered at
// once. Whatever way the program ends, the terminal is given back as it was.
#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/host.h"
#include "pc/machine.h"
#include "terminal/caps/capabilities.h"
#include "terminal/caps/tmux_query.h"
#include "terminal/host/tick_clock.h"
#include "terminal/input/input_decoder.h"
#include "terminal/input/mouse_feed.h"
#include "terminal/output/frame_renderer.h"
#include "terminal/sound/speaker_sound.h"
#include "terminal/tty/signals.h"
#include "terminal/tty/tty.h"

namespace zz::terminal {

// What turns the program's modes off and gives the terminal its own colours back, for a
// suspend and for every way of ending.
std::string ModesOffBytes(const Capabilities& capabilities);

class TerminalHost final : public pc::Host {
 public:
  using Clock = std::chrono::steady_clock;
  // The exit status after Ctrl+C, which ends the program at once without saving.
  static constexpr int kInterruptStatus = 130;

  // The signals' handlers are installed before the host is made (the terminal may be
  // asked things first); the host acts on them from then on.
  TerminalHost(Tty& tty, SignalEvents& signals, const Capabilities& capabilities,
               std::map<std::string, pc::KeyStroke> terminalKeys = {});
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;
  ~TerminalHost() override { close(); }

  // Inside tmux: asks tmux, while the terminal is asked, whether its client takes 24-bit
  // colour and whether its status line takes a row; then waits for the answer within the
  // start-up's time. A request to end meanwhile ends the program as the signal would.
  void askTmux();
  TmuxAnswer awaitTmux();
  // Gives the machine a mouse driver where the terminal reports the mouse.
  void attach(pc::Machine& machine) const;
  // Takes over the terminal: raw mode, the alternate screen, mouse reporting, signals.
  bool open();
  // Asks the terminal something once the host has taken it, so that whatever a terminal
  // prints of a question it does not know lands on the alternate screen, which the first
  // frame covers. Returns the replies; they, and anything typed meanwhile, are also
  // decoded as the first input. A request to end that comes meanwhile ends the program as
  // the signal would, with the terminal given back.
  std::string ask(std::string_view query);
  // The capabilities as the answers have made them; before the first frame.
  void adopt(const Capabilities& capabilities);
  // Gives the terminal back as it was.
  void close();

  void idle(pc::Machine& machine) override;
  std::uint32_t tickCount(pc::Machine& machine) override;
  void awaitNextTick(pc::Machine& machine) override;
  void speakerChanged(pc::Machine& machine) override;
  void typematicChanged(pc::Machine& machine) override;

 private:
  void enterModes();
  void leaveModes();
  void giveBack(std::string_view bytes);
  // What turns the program's modes off, for a suspend or the end.
  std::string modesOffBytes() const;
  // What gives the terminal back at the end, also from the fatal-signal handler.
  std::string leaveBytes() const;
  void armRestore();
  void askForRoom(TerminalSize size);
  void present(pc::Machine& machine);
  // Sends bytes to the terminal as far as it takes them now; the rest waits in unsent_
  // for the terminal to take it, in the same wait as input and signals.
  void send(std::string_view bytes);
  void sendMore(pc::Machine& machine);
  // Rings the terminal bell, in turn with what goes to the terminal.
  void ring(int times);
  // Whether the mouse driver holds what the program has not read: a few polls after the
  // last input are answered at once then, not slept on.
  bool mouseHoldsUnread(const pc::Machine& machine);
  // Waits for input until the deadline (for ever without one); true when something
  // reached the machine.
  bool pump(pc::Machine& machine, std::optional<Clock::time_point> deadline);
  bool readInput(pc::Machine& machine);
  // Hands decoded input to the machine: Ctrl+C and Ctrl+Z act at once, keys go to the
  // keyboard buffer (dropped when it is full, as on the PC), mouse reports to the driver.
  // True when something reached the machine.
  bool take(pc::Machine& machine, const std::vector<InputEvent>& events);
  // Decodes bytes that arrived now, noting when the decoder begins to hold some back.
  void feed(const pc::Machine& machine, std::string_view bytes, std::vector<InputEvent>& events);
  // What the decoder held back and whose time is up; keys typed before a discard since
  // are dropped with it.
  void expire(const pc::Machine& machine, Clock::time_point now, std::vector<InputEvent>& events);
  // The keys typed after an Esc, once the program has taken it: up to the next Esc.
  bool giveTypedAfterEsc(pc::Machine& machine);
  void handleSignals(pc::Machine& machine);
  void redrawWhole(pc::Machine& machine);
  // Inside tmux, a window too small for the screen: tmux is asked whether its status line
  // takes a row, and the notice follows the answer.
  void askTmuxStatus();
  void answerTmuxStatus(pc::Machine& machine);
  // Stops the process by a stop signal (Ctrl+Z is SIGTSTP), the terminal given back while
  // it is stopped; false where nothing can stop it.
  bool suspend(pc::Machine& machine, int signal);
  [[noreturn]] void endBySignal(int signal);

  Tty& tty_;
  Capabilities capabilities_;
  InputDecoder decoder_;
  MouseFeed mouseFeed_;
  // Made anew when the capabilities change.
  std::optional<FrameRenderer> renderer_;
  TickClock clock_;
  SignalEvents& signals_;
  SpeakerSound sound_;
  TmuxQuery tmuxStatus_;
  bool tmuxStatusKnown_ = false;  // answered at start, and not asked again at open()
  std::string frame_;
  // Bytes the terminal has not taken yet; no new frame is made while there are any, so
  // a terminal that reads slowly gets the latest screen when it is ready for it.
  std::string unsent_;
  bool frameWanted_ = false;
  // Read while the terminal was asked something: decoded as the first input.
  std::string typedBefore_;
  bool open_ = false;
  // The window's size before the program asked the terminal to enlarge it, and whether
  // the window still has the size asked for, so that the end gives the old size back.
  TerminalSize ownSize_{};
  TerminalSize askedSize_{};
  bool givesSizeBack_ = false;
  // The SIGCONT of a resume from suspend() is still to come through the signal pipe.
  bool resumedOurselves_ = false;
  // The program read the clock since it last polled for input: its loop is timing
  // something, so its next poll comes at the next tick at the latest. A loop that does
  // not read the clock can change nothing until input arrives, and is left asleep.
  bool clockWatched_ = false;
  // A mouse change the program has not asked the driver about yet.
  bool mouseUnseen_ = false;
  std::uint32_t requestsAtChange_ = 0;
  int unseenReturns_ = 0;
  // A key counts as typed when its bytes arrived: what the decoder holds (an Esc awaiting
  // its pause) was typed before the keyboard's discards counted here, and a discard since
  // drops it with the rest.
  std::uint32_t discardsWhenHeld_ = 0;
  // Keys that arrived glued to an Esc before them (a multiplexer passes an Esc with the
  // key typed after it): each enters the keyboard once the program has taken the Esc.
  std::deque<pc::KeyStroke> typedAfterEsc_;
};

}  // namespace zz::terminal
