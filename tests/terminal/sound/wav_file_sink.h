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

#include "support/tone_spans.h"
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

}  // namespace zz::terminal
