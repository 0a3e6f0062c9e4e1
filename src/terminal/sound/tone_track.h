#pragma once
// One tone of the speaker as samples: a square wave at the speaker's frequency, from the
// moment it was switched on until, once it has been switched off, its length is reached.
#include <cstdint>
#include <optional>
#include <span>

namespace zz::terminal {

class ToneTrack {
 public:
  static constexpr std::int16_t kAmplitude = 6000;  // about a fifth of full scale

  ToneTrack(int sampleRate, double hz) : step_(hz / sampleRate) {}

  // The tone was switched off: its whole length in samples.
  void setLength(std::int64_t samples) { length_ = samples; }
  const std::optional<std::int64_t>& length() const { return length_; }
  std::int64_t rendered() const { return rendered_; }
  bool finished() const { return length_ && rendered_ >= *length_; }
  // Samples rendered ahead beyond the length that the switch-off set.
  std::int64_t overshoot() const {
    return length_ && rendered_ > *length_ ? rendered_ - *length_ : 0;
  }

  // Renders the next samples into out; fewer than out.size() at the tone's end.
  std::size_t render(std::span<std::int16_t> out);

 private:
  double step_;         // cycles per sample
  double phase_ = 0.0;  // within the present cycle, 0 to 1
  std::int64_t rendered_ = 0;
  std::optional<std::int64_t> length_;
};

}  // namespace zz::terminal
