#pragma once
// What drives a machine from outside: a terminal host that shows it and feeds it real
// keys, or a test script with virtual time. The program never sees which one it runs on.
#include <cstdint>

namespace zz::pc {

class Machine;

class Host {
 public:
  virtual ~Host() = default;

  // The program polled the keyboard and found nothing pending. The host may present the
  // screen and take in input; it returns when there may be something new to read.
  virtual void idle(Machine& machine) = 0;
  // The BIOS tick counter: about 18.2 ticks a second.
  virtual std::uint32_t tickCount(Machine& machine) = 0;
  // Returns once the tick counter has moved on; input arriving meanwhile is taken in.
  virtual void awaitNextTick(Machine& machine) = 0;
  // The speaker was switched on or off, or its divisor changed.
  virtual void speakerChanged(Machine& /*machine*/) {}
  // The keyboard's typematic delay and rate codes were set.
  virtual void typematicChanged(Machine& /*machine*/) {}
};

}  // namespace zz::pc
