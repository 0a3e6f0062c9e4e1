/*
 * Renders a square wave chunk by chunk; the phase and the count carry over between calls, so the
 * wave runs on unbroken.
 */
#include "terminal/sound/tone_track.h"

#include <algorithm>

namespace zz::terminal {

std::size_t ToneTrack::render(std::span<std::int16_t> out) {
  std::size_t n = out.size();
  // The clamp at 0 covers a length set below what is already rendered.
  if (length_)
    n = static_cast<std::size_t>(
        std::clamp<std::int64_t>(*length_ - rendered_, 0, static_cast<std::int64_t>(n)));
  for (std::size_t i = 0; i < n; ++i) {
    out[i] = phase_ < 0.5 ? kAmplitude : static_cast<std::int16_t>(-kAmplitude);
    phase_ += step_;
    if (phase_ >= 1.0) phase_ -= 1.0;
  }
  rendered_ += static_cast<std::int64_t>(n);
  return n;
}

}  // namespace zz::terminal
