/*
 * Checks a machine whose input and time come from a queue of steps. A key read with nothing
 * pending idles once, and each idle takes one step off the queue; a read that still finds no key
 * returns empty. A tick wait advances the clock and takes the front step only if that step is
 * marked for tick waits. An idle with the queue empty throws ScriptEnded, which is how a script
 * stops a program that would poll for ever.
 */
#include "pc/scripted_machine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zz::pc {
namespace {

TEST(ScriptedMachine, GivesOneStepPerIdleThenEnds) {
  ScriptedMachine sm;
  sm.keys("AB").extended(scan::kUp);
  EXPECT_EQ(sm.stepsLeft(), 3u);
  EXPECT_EQ(sm.machine.readKeyNoWait(), OrdinaryKey('A'));
  EXPECT_EQ(sm.stepsLeft(), 2u);
  EXPECT_EQ(sm.machine.readKeyNoWait(), OrdinaryKey('B'));
  EXPECT_EQ(sm.machine.readKeyNoWait(), ExtendedKey(scan::kUp));
  EXPECT_EQ(sm.idleCalls(), 3);
  EXPECT_THROW(sm.machine.readKeyNoWait(), ScriptedMachine::ScriptEnded);
}

TEST(ScriptedMachine, PendingKeysAreReadWithoutIdling) {
  ScriptedMachine sm;
  // The typed-ahead keys arrive together as one step, so the second is read without an idle, while
  // Z needs an idle of its own.
  sm.typeAhead("XY").key('Z');
  EXPECT_EQ(sm.machine.readKeyNoWait(), OrdinaryKey('X'));
  EXPECT_EQ(sm.machine.readKeyNoWait(), OrdinaryKey('Y'));
  EXPECT_EQ(sm.idleCalls(), 1);
  EXPECT_EQ(sm.machine.readKeyNoWait(), OrdinaryKey('Z'));
  EXPECT_EQ(sm.idleCalls(), 2);
}

TEST(ScriptedMachine, StepsThatChangeNoKeyLeaveTheReadEmpty) {
  ScriptedMachine sm(Display::VgaColour, kTwoButtonMouse);
  sm.pause(5).mouseMove(1, 2).click(1);
  // One step per read: first the pause, then the motion, then the click. The motion is given as 1
  // row and 2 columns, hence 8 units down and 16 across, and the release is counted only after the
  // third read.
  EXPECT_EQ(sm.machine.readKeyNoWait(), std::nullopt);
  EXPECT_EQ(sm.ticks(), 5u);
  EXPECT_EQ(sm.machine.readKeyNoWait(), std::nullopt);
  EXPECT_EQ(sm.machine.mouse.x(), 320 + 16);
  EXPECT_EQ(sm.machine.mouse.y(), 100 + 8);
  EXPECT_EQ(sm.machine.mouse.releaseCount(1), 0);
  EXPECT_EQ(sm.machine.readKeyNoWait(), std::nullopt);
  EXPECT_EQ(sm.machine.mouse.releaseCount(1), 1);
}

TEST(ScriptedMachine, TickWaitStepsArriveAtTheNextTickWait) {
  ScriptedMachine sm;
  std::string log;
  sm.key('a');
  // The last argument, true, marks this step as one that a tick wait may give out.
  sm.step([&log](Machine&) { log += "wait;"; }, true);
  sm.step([&log](Machine&) { log += "idle;"; });

  // An ordinary step at the front is not given out by a tick wait.
  sm.machine.awaitNextTick();
  EXPECT_EQ(sm.ticks(), 1u);
  EXPECT_EQ(log, "");
  EXPECT_EQ(sm.machine.readKeyNoWait(), OrdinaryKey('a'));

  sm.machine.awaitNextTick();
  EXPECT_EQ(sm.ticks(), 2u);
  EXPECT_EQ(log, "wait;");
  sm.machine.awaitNextTick();
  EXPECT_EQ(log, "wait;") << "an ordinary step waits for the next poll";
  EXPECT_EQ(sm.machine.readKeyNoWait(), std::nullopt);
  EXPECT_EQ(log, "wait;idle;");
  // Three tick waits make three ticks; the key reads in between did not move the clock.
  EXPECT_EQ(sm.tickCount(sm.machine), 3u);
}

TEST(ScriptedMachine, RecordsTonesWithTheirTicks) {
  ScriptedMachine sm;
  sm.machine.setSpeaker(true, 1190);
  sm.machine.awaitNextTick();
  sm.machine.awaitNextTick();
  sm.machine.setSpeaker(false, 1190);
  ASSERT_EQ(sm.tones().size(), 1u);
  // The speaker is set by a divisor: 1193182 / 1190 is about 1002.67 Hz. Two tick waits lie
  // between on and off, so the tone runs from tick 0 to tick 2.
  EXPECT_NEAR(sm.tones()[0].hz, 1193182.0 / 1190, 1e-9);
  EXPECT_EQ(sm.tones()[0].startTick, 0u);
  EXPECT_EQ(sm.tones()[0].endTick, 2u);
}

TEST(ScriptedMachine, WatchdogCountsClockCallsBetweenSteps) {
  ScriptedMachine sm;
  int stalls = 0;
  // Tick waits and tick counts both use up the allowance of 4, and the callback runs on the call
  // after that.
  sm.watchForStalls(4, [&stalls] { ++stalls; });
  sm.key('a');
  sm.step([](Machine&) {}, true);
  Machine& m = sm.machine;

  // The front step is an ordinary one, so these tick waits give nothing out.
  m.awaitNextTick();
  m.tickCount();
  m.awaitNextTick();
  m.tickCount();
  EXPECT_EQ(stalls, 0);
  m.tickCount();
  EXPECT_EQ(stalls, 1) << "a fifth clock call without a step";

  EXPECT_EQ(m.readKeyNoWait(), OrdinaryKey('a'));
  for (int i = 0; i < 4; ++i) m.tickCount();
  EXPECT_EQ(stalls, 1) << "a poll for input starts the count afresh";
  // This would be the fifth clock call since the key, but the key is gone and the marked step is
  // now at the front. Giving it out restarts the count, so four more waits pass and the fifth
  // stalls.
  m.awaitNextTick();
  EXPECT_EQ(sm.stepsLeft(), 0u);
  EXPECT_EQ(stalls, 1) << "a tick wait that hands out a step is input too";
  for (int i = 0; i < 4; ++i) m.awaitNextTick();
  EXPECT_EQ(stalls, 1);
  m.awaitNextTick();
  EXPECT_EQ(stalls, 2);
}

}  // namespace
}  // namespace zz::pc
