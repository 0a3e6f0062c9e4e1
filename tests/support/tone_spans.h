#pragma once
// What the sound tests measure in a recording of the speaker's tones: the tones one after
// the other, each with its frequency and length.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zz::testing {

// One tone of a recording: its frequency and how long it lasts.
struct ToneSpan {
  double hz = 0;
  double seconds = 0;
};

// The tones of a recording of square waves one after the other, silence (zero samples) left
// out. A tone is a stretch of half-cycles of one length (each within a sample of the one
// before); the half-cycle where one tone runs into the next, of neither length, goes with
// the next.
inline std::vector<ToneSpan> ToneSpans(std::span<const std::int16_t> s, int rate) {
  std::vector<std::size_t> halves;  // the lengths of the runs of one sign
  for (std::size_t i = 0; i < s.size();) {
    std::size_t j = i;
    while (j < s.size() && (s[j] > 0) == (s[i] > 0) && (s[j] == 0) == (s[i] == 0)) ++j;
    if (s[i] != 0) halves.push_back(j - i);
    i = j;
  }
  std::vector<ToneSpan> spans;
  std::size_t pending = 0;  // samples of a half-cycle of neither tone's length
  for (std::size_t i = 0; i < halves.size();) {
    std::size_t j = i + 1, samples = halves[i];
    while (j < halves.size() && halves[j] + 1 >= halves[j - 1] && halves[j] <= halves[j - 1] + 1)
      samples += halves[j++];
    if (j - i < 3) {
      pending += samples;
    } else {
      spans.push_back({static_cast<double>(j - i) * rate / (2.0 * static_cast<double>(samples)),
                       static_cast<double>(samples + pending) / rate});
      pending = 0;
    }
    i = j;
  }
  if (!spans.empty()) spans.back().seconds += static_cast<double>(pending) / rate;
  return spans;
}

}  // namespace zz::testing
