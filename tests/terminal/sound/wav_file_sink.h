#pragma once
// A sound device that keeps what it plays in memory and writes it out as a WAV file when
// finished, and what the tests measure in such a file.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "terminal/sound/tone_player.h"

namespace zz::terminal {

inline constexpr int kWavRate = 48000;

// The device: it can take back samples not yet "played" (all of them, here), and tells
// how many it holds.
class WavFileSink final : public PcmSink {
 public:
  explicit WavFileSink(std::string path) : path_(std::move(path)) {}
  int sampleRate() const override { return kWavRate; }
  bool open() override { return true; }
  bool write(std::span<const std::int16_t> samples) override {
    std::lock_guard lock(mutex_);
    samples_.insert(samples_.end(), samples.begin(), samples.end());
    return true;
  }
  std::int64_t unwrite(std::int64_t n) override {
    std::lock_guard lock(mutex_);
    const auto taken = std::min<std::int64_t>(n, static_cast<std::int64_t>(samples_.size()));
    samples_.resize(samples_.size() - static_cast<std::size_t>(taken));
    return taken;
  }
  std::int64_t delay() override {
    std::lock_guard lock(mutex_);
    return static_cast<std::int64_t>(samples_.size());
  }
  void finish() override {
    std::lock_guard lock(mutex_);
    std::ofstream out(path_, std::ios::binary);
    auto put32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<std::uint32_t>(samples_.size() * 2);
    out.write("RIFF", 4);
    put32(36 + bytes);
    out.write("WAVEfmt ", 8);
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(kWavRate);
    put32(kWavRate * 2);
    put16(2);
    put16(16);
    out.write("data", 4);
    put32(bytes);
    out.write(reinterpret_cast<const char*>(samples_.data()), static_cast<std::streamsize>(bytes));
  }

 private:
  std::string path_;
  std::mutex mutex_;
  std::vector<std::int16_t> samples_;
};

struct Wav {
  int rate = 0;
  std::vector<std::int16_t> samples;
};

inline Wav ReadWav(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  Wav wav;
  if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
    return wav;
  std::uint32_t rate = 0, size = 0;
  std::memcpy(&rate, bytes.data() + 24, 4);
  std::memcpy(&size, bytes.data() + 40, 4);
  wav.rate = static_cast<int>(rate);
  wav.samples.resize(size / 2);
  std::memcpy(wav.samples.data(), bytes.data() + 44, wav.samples.size() * 2);
  return wav;
}

// The frequency of a square wave: rising edges per second over the whole cycles.
inline double Frequency(std::span<const std::int16_t> s, int rate) {
  std::vector<std::size_t> rises;
  for (std::size_t i = 1; i < s.size(); ++i)
    if (s[i - 1] < 0 && s[i] >= 0) rises.push_back(i);
  if (rises.size() < 2) return 0;
  return static_cast<double>(rises.size() - 1) * rate /
         static_cast<double>(rises.back() - rises.front());
}

// One tone of a recording: its frequency and how long it lasts.
struct ToneSpan {
  double hz = 0;
  double seconds = 0;
};

// The tones of a recording of square waves one after the other, silence (zero samples) left
// out. A tone is a stretch of half-cycles of one length (to a sample); the half-cycle where
// one tone runs into the next, of neither length, goes with the next.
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
    std::size_t j = i, samples = 0;
    while (j < halves.size() && halves[j] + 1 >= halves[i] && halves[j] <= halves[i] + 1)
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

}  // namespace zz::terminal
