#pragma once
// A sound device for the tone player's tests that plays in real time from the first sample
// it is given, keeps what it played, and takes samples back in one of the ways that real
// devices do: truly; not at all while it says it did (ALSA's PulseAudio plugin, which has
// sent them on already); or truly, but without telling how much it holds unplayed.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "terminal/sound/tone_player.h"
#include "terminal/sound/wav_file_sink.h"

namespace zz::terminal {

enum class TakingBack { kTrue, kSaidOnly, kTrueUntold };

// What the device played, shared with the test after the player is gone.
struct Played {
  std::mutex mutex;
  std::vector<std::int16_t> samples;
};

class TestDevice final : public PcmSink {
 public:
  using Clock = std::chrono::steady_clock;
  TestDevice(TakingBack way, std::shared_ptr<Played> played)
      : way_(way), played_(std::move(played)) {}

  int sampleRate() const override { return kWavRate; }
  bool open() override { return true; }
  bool write(std::span<const std::int16_t> samples) override {
    std::lock_guard lock(played_->mutex);
    if (played_->samples.empty()) started_ = Clock::now();
    played_->samples.insert(played_->samples.end(), samples.begin(), samples.end());
    return true;
  }
  std::int64_t unwrite(std::int64_t n) override {
    if (way_ == TakingBack::kSaidOnly) return n;
    std::lock_guard lock(played_->mutex);
    const std::int64_t taken = std::min(n, unplayed());
    played_->samples.resize(played_->samples.size() - static_cast<std::size_t>(taken));
    return taken;
  }
  std::int64_t delay() override {
    if (way_ == TakingBack::kTrueUntold) return -1;
    std::lock_guard lock(played_->mutex);
    return unplayed();
  }
  void finish() override {}

 private:
  std::int64_t unplayed() const {
    if (played_->samples.empty()) return 0;
    const double seconds = std::chrono::duration<double>(Clock::now() - started_).count();
    const auto playedSoFar = static_cast<std::int64_t>(std::floor(seconds * kWavRate));
    return std::max<std::int64_t>(0,
                                  static_cast<std::int64_t>(played_->samples.size()) - playedSoFar);
  }

  TakingBack way_;
  std::shared_ptr<Played> played_;
  Clock::time_point started_;
};

}  // namespace zz::terminal
