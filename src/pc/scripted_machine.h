#pragma once
// A machine for tests: a chosen display, an optional mouse driver, a script of input
// events and virtual time. Waiting a tick advances the clock at once, so whole sessions
// run in microseconds. When the program polls for input and the script is used up, the
// run stops with ScriptEnded.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/displays.h"
#include "pc/machine.h"

namespace zz::pc {

// Whether the scripted machine has a mouse driver, and the button count its reset reports.
struct MouseSetup {
  bool installed = false;
  std::int16_t buttons = 2;
};

inline constexpr MouseSetup kNoMouse{false, 0};
inline constexpr MouseSetup kTwoButtonMouse{true, 2};

class ScriptedMachine final : public Host {
 public:
  // Thrown out of the program when it waits for input that the script no longer has.
  struct ScriptEnded {};

  struct ToneHeard {
    double hz;
    std::uint32_t startTick;
    std::uint32_t endTick;  // the tick it stopped at (startTick while still sounding)
  };

  explicit ScriptedMachine(Display display = Display::VgaColour, MouseSetup mouse = kNoMouse);
  ScriptedMachine(const DisplayAnswers& answers, MouseSetup mouse);

  Machine machine;

  // Script building. Each call adds one step; the program receives one step each time it
  // polls and finds nothing pending.
  ScriptedMachine& key(std::uint8_t ch);
  ScriptedMachine& keys(std::string_view text);  // one step per character
  ScriptedMachine& extended(std::uint8_t scan);
  // Several keystrokes arriving at once, typed ahead of the program.
  ScriptedMachine& typeAhead(std::string_view text);
  // Moves the mouse by whole cells (positive: down and right) at the default sensitivity.
  ScriptedMachine& mouseMove(int rows, int columns);
  ScriptedMachine& mouseMickeys(int dx, int dy);
  // A click of one button (0 left, 1 right), or of both in the same moment.
  ScriptedMachine& click(int button);
  ScriptedMachine& clickBoth();
  // Time passing with nothing happening.
  ScriptedMachine& pause(std::uint32_t ticks);
  // Any change of the machine as one step. With duringTickWait the step is given when the
  // program next waits for a tick (a second button released within that tick).
  ScriptedMachine& step(std::function<void(Machine&)> action, bool duringTickWait = false);

  // A watchdog for a program that has stopped taking input: onStall runs when it reads or
  // waits for the clock more than `limit` times in a row without being given a step.
  void watchForStalls(long limit, std::function<void()> onStall);

  std::size_t stepsLeft() const { return steps_.size(); }
  std::uint32_t ticks() const { return ticks_; }
  long idleCalls() const { return idleCalls_; }
  const std::vector<ToneHeard>& tones() const { return tones_; }

  // Host
  void idle(Machine& machine) override;
  std::uint32_t tickCount(Machine& machine) override;
  void awaitNextTick(Machine& machine) override;
  void speakerChanged(Machine& machine) override;

 private:
  struct Step {
    std::function<void(Machine&)> action;
    bool duringTickWait;
  };
  void countClockCall();

  std::deque<Step> steps_;
  std::uint32_t ticks_ = 0;
  long idleCalls_ = 0;
  std::vector<ToneHeard> tones_;
  bool sounding_ = false;
  long stallLimit_ = 0;
  long clockCallsSinceStep_ = 0;
  std::function<void()> onStall_;
};

}  // namespace zz::pc
