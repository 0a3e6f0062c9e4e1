#pragma once
// Which of the speaker's tones make one beep, the unit in which the terminal bell rings and
// in which beeps are given to the tone child or to the bell: the tones of a beep follow one
// another with no key taken between them (the three tones of an error answer one key) and
// no long silence. A tone after the program has taken a key, or after a silence of kQuiet,
// begins the next beep, so that keys typed ahead, whose beeps follow one another without
// a pause, still make a beep each.
#include <chrono>
#include <cstdint>
#include <optional>

namespace zz::terminal {

class BeepGrouping {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kQuiet{250};

  // A tone starts at t, when the program has taken `keysTaken` keys in all; true when it
  // begins a new beep.
  bool toneStarts(Clock::time_point t, std::uint64_t keysTaken) {
    if (sounding_) return false;
    const bool begins = !lastEnd_ || t - *lastEnd_ >= kQuiet || keysTaken != keysTaken_;
    sounding_ = true;
    keysTaken_ = keysTaken;
    return begins;
  }
  void toneStops(Clock::time_point t) {
    if (sounding_) lastEnd_ = t;
    sounding_ = false;
  }

 private:
  bool sounding_ = false;
  std::optional<Clock::time_point> lastEnd_;
  std::uint64_t keysTaken_ = 0;
};

}  // namespace zz::terminal
