#pragma once
// Where the terminal bell stands in for the speaker, it rings once for a beep: tones that
// follow one another closely (the three tones of an error) make one ring, not three.
#include <chrono>
#include <optional>

namespace zz::terminal {

class BellGate {
 public:
  using Clock = std::chrono::steady_clock;
  // Silence shorter than this between two tones keeps them in one beep.
  static constexpr std::chrono::milliseconds kQuiet{250};

  // A tone starts at t; true when the bell is to ring for it.
  bool toneStarts(Clock::time_point t) {
    const bool ring = !sounding_ && (!lastEnd_ || t - *lastEnd_ >= kQuiet);
    sounding_ = true;
    return ring;
  }
  void toneStops(Clock::time_point t) {
    if (sounding_) lastEnd_ = t;
    sounding_ = false;
  }

 private:
  bool sounding_ = false;
  std::optional<Clock::time_point> lastEnd_;
};

}  // namespace zz::terminal
