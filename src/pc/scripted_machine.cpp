/*
 * Plays the program's host from a queue of steps. Script calls only append; an action runs later,
 * when a key poll reaches idle or, if marked for it, when a tick wait finds it at the front. The
 * clock moves only in tick waits and pause steps, and tones take their start and end from it.
 */
#include "pc/scripted_machine.h"

#include <utility>

namespace zz::pc {

ScriptedMachine::ScriptedMachine(Display display, MouseSetup mouse)
    : ScriptedMachine(AnswersFor(display), mouse) {}

ScriptedMachine::ScriptedMachine(const DisplayAnswers& answers, MouseSetup mouse)
    : machine(*this, answers) {
  machine.mouse.installed = mouse.installed;
  machine.mouse.reportedButtons = mouse.buttons;
}

ScriptedMachine& ScriptedMachine::step(std::function<void(Machine&)> action, bool duringTickWait) {
  steps_.push_back({std::move(action), duringTickWait});
  return *this;
}

ScriptedMachine& ScriptedMachine::key(std::uint8_t ch) {
  return step([ch](Machine& m) { m.keyboard.push(OrdinaryKey(ch)); });
}

ScriptedMachine& ScriptedMachine::keys(std::string_view text) {
  for (char c : text) key(static_cast<std::uint8_t>(c));
  return *this;
}

ScriptedMachine& ScriptedMachine::extended(std::uint8_t scan) {
  return step([scan](Machine& m) { m.keyboard.push(ExtendedKey(scan)); });
}

ScriptedMachine& ScriptedMachine::typeAhead(std::string_view text) {
  // The step may run after the caller's text has gone, so it owns a copy.
  std::string copy(text);
  return step([copy](Machine& m) {
    for (char c : copy) m.keyboard.push(OrdinaryKey(static_cast<std::uint8_t>(c)));
  });
}

ScriptedMachine& ScriptedMachine::mouseMove(int rows, int columns) {
  return step([rows, columns](Machine& m) { m.mouse.moveByCells(rows, columns); });
}

ScriptedMachine& ScriptedMachine::mouseMickeys(int dx, int dy) {
  return step([dx, dy](Machine& m) { m.mouse.moveByMickeys(dx, dy); });
}

ScriptedMachine& ScriptedMachine::click(int button) {
  return step([button](Machine& m) {
    m.mouse.press(button);
    m.mouse.release(button);
  });
}

ScriptedMachine& ScriptedMachine::clickBoth() {
  return step([](Machine& m) {
    m.mouse.press(0);
    m.mouse.press(1);
    m.mouse.release(0);
    m.mouse.release(1);
  });
}

ScriptedMachine& ScriptedMachine::pause(std::uint32_t ticks) {
  return step([this, ticks](Machine&) { ticks_ += ticks; });
}

void ScriptedMachine::watchForStalls(long limit, std::function<void()> onStall) {
  stallLimit_ = limit;
  onStall_ = std::move(onStall);
}

void ScriptedMachine::countClockCall() {
  // With limit 3 the fourth call in a row fires, and so does each later one until the count is
  // reset.
  if (onStall_ && ++clockCallsSinceStep_ > stallLimit_) onStall_();
}

void ScriptedMachine::idle(Machine& m) {
  ++idleCalls_;
  clockCallsSinceStep_ = 0;
  if (steps_.empty()) throw ScriptEnded{};
  // Taken off the queue before it runs, so an action that adds steps or polls again does not meet
  // itself.
  Step next = std::move(steps_.front());
  steps_.pop_front();
  next.action(m);
}

std::uint32_t ScriptedMachine::tickCount(Machine&) {
  countClockCall();
  return ticks_;
}

void ScriptedMachine::awaitNextTick(Machine& m) {
  ++ticks_;
  // An unmarked step in front holds back marked ones behind it.
  if (steps_.empty() || !steps_.front().duringTickWait) {
    countClockCall();
    return;
  }
  clockCallsSinceStep_ = 0;
  Step next = std::move(steps_.front());
  steps_.pop_front();
  next.action(m);
}

void ScriptedMachine::speakerChanged(Machine& m) {
  // A new divisor while sounding ends one tone and starts another at the same tick.
  if (sounding_) tones_.back().endTick = ticks_;
  sounding_ = m.speaker.on && m.speaker.divisor != 0;
  if (sounding_) tones_.push_back({m.speaker.frequencyHz(), ticks_, ticks_});
}

}  // namespace zz::pc
