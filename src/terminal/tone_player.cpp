/*
 * Queues tones and writes them as samples to a sound device from one thread. Callers append to
 * tones_ or end its last entry under mutex_ and signal wake_; run() works on the front entry,
 * opens the device for it and closes the device once the queue stays empty. Only the last tone can
 * be open, since start() ends the one before. The mutex is released around the device's open,
 * write, unwrite and finish calls, so callers do not wait for them.
 */
#include "terminal/tone_player.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zz::terminal {

namespace {
// After the last tone the device stays open this long for a tone that follows at once.
constexpr std::chrono::milliseconds kLinger{20};
constexpr std::chrono::milliseconds kPoll{5};
}  // namespace

TonePlayer::TonePlayer(std::unique_ptr<PcmSink> sink, std::function<void()> toneWritten)
    : sink_(std::move(sink)), toneWritten_(std::move(toneWritten)), thread_([this] { run(); }) {}

// run() returns only with an empty queue, so tones that have already ended are still written
// before join() returns.
TonePlayer::~TonePlayer() {
  {
    std::lock_guard lock(mutex_);
    endOpenTone(Clock::now());
    quit_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

std::int64_t TonePlayer::samplesIn(Clock::duration d) const {
  const double seconds = std::chrono::duration<double>(d).count();
  return std::max<std::int64_t>(0, std::llround(seconds * sink_->sampleRate()));
}

void TonePlayer::endOpenTone(Clock::time_point at) {
  if (tones_.empty() || tones_.back().track.length()) return;
  Tone& open = tones_.back();
  // An end before the start gives length 0, as samplesIn() never goes negative.
  open.track.setLength(samplesIn(at - open.start));
}

void TonePlayer::start(double hz, Clock::time_point at) {
  {
    std::lock_guard lock(mutex_);
    endOpenTone(at);
    tones_.push_back({ToneTrack(sink_->sampleRate(), hz), at, Clock::now()});
  }
  wake_.notify_all();
}

void TonePlayer::stop(Clock::time_point at) {
  {
    std::lock_guard lock(mutex_);
    endOpenTone(at);
  }
  wake_.notify_all();
}

void TonePlayer::drain() {
  std::unique_lock lock(mutex_);
  wake_.wait(lock, [this] { return tones_.empty() && !deviceOpen_; });
}

void TonePlayer::run() {
  // Room for a two-hundredth of a second: 240 samples at 48000 Hz.
  std::vector<std::int16_t> buffer(static_cast<std::size_t>(sink_->sampleRate() / 200));
  std::unique_lock lock(mutex_);
  for (;;) {
    if (tones_.empty()) {
      if (deviceOpen_) {
        if (!quit_ && wake_.wait_for(lock, kLinger, [this] { return quit_ || !tones_.empty(); }) &&
            !tones_.empty())
          continue;
        lock.unlock();
        sink_->finish();
        lock.lock();
        deviceOpen_ = false;
      }
      wake_.notify_all();
      if (quit_ && tones_.empty()) return;
      wake_.wait(lock, [this] { return quit_ || !tones_.empty(); });
      continue;
    }
    Tone& tone = tones_.front();
    if (tone.track.finished()) {
      // Read before pop_front(), which destroys the tone.
      const std::int64_t over = tone.track.overshoot();
      tones_.pop_front();
      const bool takeBack = over > 0 && deviceOpen_;
      lock.unlock();
      if (takeBack) sink_->unwrite(over);
      if (toneWritten_) toneWritten_();
      lock.lock();
      continue;
    }
    if (!deviceOpen_) {
      lock.unlock();
      const bool opened = sink_->open();
      lock.lock();
      deviceOpen_ = opened;
      if (!opened) tones_.clear();  // no device: the tones go unheard
      continue;
    }
    std::size_t want = buffer.size();
    if (!tone.track.length()) {
      // An open tone: keep only a little ahead of real time.
      const std::int64_t due =
          samplesIn(Clock::now() - tone.received + kLead) - tone.track.rendered();
      // At 48000 Hz, 10 ms after receipt, 40 ms or 1920 samples are wanted; with 1800 rendered,
      // 120 are due.
      if (due <= 0) {
        wake_.wait_for(lock, kPoll);
        continue;
      }
      want = std::min(want, static_cast<std::size_t>(due));
    }
    // Rendered under the lock, because stop() may set the length from another thread.
    const std::size_t n = tone.track.render({buffer.data(), want});
    lock.unlock();
    const bool written = sink_->write({buffer.data(), n});
    lock.lock();
    if (!written) tones_.clear();
  }
}

}  // namespace zz::terminal
