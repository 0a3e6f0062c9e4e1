#pragma once
// The machine's speaker made audible: on a Linux console through the console's own tone,
// elsewhere through the sound system (ALSA's default device, which also reaches PipeWire
// and PulseAudio) played by a tone child process, and where there is no sound device, or
// the child cannot make the sound in time, through the terminal bell. The way is chosen at
// the first tone; the bell takes over from the child whenever the child is gone.
#include <chrono>
#include <memory>

#include "pc/speaker.h"
#include "terminal/sound/bell_gate.h"
#include "terminal/sound/tone_child.h"
#include "terminal/tty/tty.h"

namespace zz::terminal {

class SpeakerSound {
 public:
  using Clock = std::chrono::steady_clock;

  SpeakerSound(const Tty& tty, bool linuxConsole) : tty_(tty), linuxConsole_(linuxConsole) {}

  // The speaker was switched on or off, or its divisor changed, at `now`. True when the
  // terminal bell is to ring for it: the caller sends it in turn with the rest of what
  // goes to the terminal, which may still be taking an earlier frame.
  bool changed(const pc::Speaker& speaker, Clock::time_point now);
  // Ends any sound at once (on suspend).
  void silence(Clock::time_point now);
  // Ends any sound and lets the sound device go (at the end).
  void shutdown(Clock::time_point now);

 private:
  enum class Way { kUndecided, kConsole, kChild, kBell };
  void decide(const pc::Speaker& speaker);
  // Tells the child; the bell takes over when the child is gone.
  void playInChild(const pc::Speaker& speaker, bool on, Clock::time_point now);

  const Tty& tty_;
  bool linuxConsole_;
  Way way_ = Way::kUndecided;
  std::unique_ptr<ToneChild> child_;
  BellGate bell_;
  bool sounding_ = false;
};

}  // namespace zz::terminal
