#pragma once
// The machine's speaker made audible: on a Linux console through the console's own tone,
// elsewhere through the sound system (ALSA's default device, which also reaches PipeWire
// and PulseAudio) played by a tone child process, and where there is no sound device, or
// the child cannot make a beep in time, through the terminal bell, once per beep. The way
// is chosen at the first tone; each beep goes to the child only while the child keeps up,
// and the bell rings for a beep the child was given and has not made in time (or took with
// it when it went), as soon as that is found. Once the child is gone, the bell takes over.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "pc/speaker.h"
#include "terminal/sound/alsa_sink.h"
#include "terminal/sound/beep_grouping.h"
#include "terminal/sound/tone_child.h"
#include "terminal/tty/tty.h"

namespace zz::terminal {

class SpeakerSound {
 public:
  using Clock = std::chrono::steady_clock;

  // The tone child, where there is one, makes its sound device with makeSink.
  SpeakerSound(const Tty& tty, bool linuxConsole, SinkMaker makeSink = MakeAlsaSink,
               const ToneChildBounds& bounds = {})
      : tty_(tty), linuxConsole_(linuxConsole), makeSink_(std::move(makeSink)), bounds_(bounds) {}

  // The speaker was switched on or off, or its divisor changed, at `now`, when the program
  // has taken `keysTaken` keys in all. How many times the terminal bell is to ring for it:
  // the caller sends the rings in turn with the rest of what goes to the terminal, which
  // may still be taking an earlier frame.
  int changed(const pc::Speaker& speaker, std::uint64_t keysTaken, Clock::time_point now);
  // When the sound is to be looked at again though the speaker does not change: the time
  // by which the tone child is to have answered for a beep it was given.
  std::optional<Clock::time_point> deadline() const;
  // Looks at the child once the deadline has come; how many times the bell is to ring for
  // beeps the child has not made in time.
  int check(Clock::time_point now);
  // Ends any sound at once (on suspend).
  void silence(Clock::time_point now);
  // Ends any sound and lets the sound device go (at the end).
  void shutdown(Clock::time_point now);

 private:
  enum class Way { kUndecided, kConsole, kChild, kBell };
  void decide(const pc::Speaker& speaker);
  // Takes the child's answers: the rings for the beeps it has not made in time; the
  // present beep goes to the bell where it is one of them, and everything does once the
  // child is gone.
  int lookAtChild(Clock::time_point now);

  const Tty& tty_;
  bool linuxConsole_;
  SinkMaker makeSink_;
  ToneChildBounds bounds_;
  Way way_ = Way::kUndecided;
  std::unique_ptr<ToneChild> child_;
  BeepGrouping beeps_;
  bool sounding_ = false;
  // The beep under way (or the last one): whether the child was given it, and whether the
  // bell has rung for it.
  bool beepInChild_ = false;
  bool beepRung_ = false;
};

}  // namespace zz::terminal
