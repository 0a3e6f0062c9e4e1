#include "terminal/sound/tone_player.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zz::terminal {

namespace {
// After the last tone the device stays open this long for a tone that follows at once.
constexpr std::chrono::milliseconds kLinger{20};
constexpr std::chrono::milliseconds kPoll{5};
// The silence that tries whether the device takes samples back.
constexpr std::chrono::milliseconds kProbe{5};
}  // namespace

TonePlayer::TonePlayer(std::unique_ptr<PcmSink> sink, std::function<void()> toneWritten)
    : sink_(std::move(sink)), toneWritten_(std::move(toneWritten)), thread_([this] { run(); }) {}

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

// Calls the device with the lock released, so that start() and stop() never wait for it.
template <typename F>
auto TonePlayer::unlocked(std::unique_lock<std::mutex>& lock, F call) {
  lock.unlock();
  auto result = call();
  lock.lock();
  return result;
}

void TonePlayer::run() {
  std::vector<std::int16_t> buffer(static_cast<std::size_t>(sink_->sampleRate() / 200));
  std::unique_lock lock(mutex_);
  while (step(lock, buffer)) {
  }
}

// What the player does next follows from its state: nothing to play (the device closed, or
// still open for a tone that may follow at once), a tone written out, the device to open,
// or samples of the first tone to write.
bool TonePlayer::step(std::unique_lock<std::mutex>& lock, std::vector<std::int16_t>& buffer) {
  if (tones_.empty()) return deviceOpen_ ? linger(lock) : idle(lock);
  Tone& tone = tones_.front();
  if (tone.track.finished()) {
    finishTone(lock);
  } else if (!deviceOpen_) {
    openDevice(lock);
  } else {
    play(lock, tone, buffer);
  }
  return true;
}

bool TonePlayer::idle(std::unique_lock<std::mutex>& lock) {
  wake_.notify_all();  // drain() waits for this
  if (quit_) return false;
  wake_.wait(lock, [this] { return quit_ || !tones_.empty(); });
  return true;
}

// After the last tone the device stays open a little for a tone that follows at once.
bool TonePlayer::linger(std::unique_lock<std::mutex>& lock) {
  const auto more = [this] { return quit_ || !tones_.empty(); };
  if (!quit_ && wake_.wait_for(lock, kLinger, more) && !tones_.empty()) return true;
  unlocked(lock, [this] {
    sink_->finish();
    return true;
  });
  deviceOpen_ = false;
  return true;
}

// A tone written out in full: what was written beyond its end is taken back where the
// device takes samples back, and the tone is reported. A device that fails at it once is
// not trusted with it again.
void TonePlayer::finishTone(std::unique_lock<std::mutex>& lock) {
  const std::int64_t over = tones_.front().track.overshoot();
  tones_.pop_front();
  const bool back = over > 0 && deviceOpen_ && takesBack_;
  unlocked(lock, [&] {
    if (back && !takeBack(over)) takesBack_ = false;
    if (toneWritten_) toneWritten_();
    return true;
  });
}

void TonePlayer::openDevice(std::unique_lock<std::mutex>& lock) {
  deviceOpen_ = unlocked(lock, [this] {
    if (!sink_->open()) return false;
    if (!probed_) takesBack_ = probeTakingBack();
    probed_ = true;
    fresh_ = true;
    return true;
  });
  if (!deviceOpen_) tones_.clear();  // no device: the tones go unheard
}

// Tries the device at taking back a little silence, written for the purpose; where the
// device does not take it back, it is only silence before the first tone.
bool TonePlayer::probeTakingBack() {
  const std::vector<std::int16_t> silence(static_cast<std::size_t>(samplesIn(kProbe)));
  return sink_->write(silence) && takeBack(static_cast<std::int64_t>(silence.size()));
}

// Takes back n samples; true when the device did. Some devices say they did and have sent
// the samples on all the same (ALSA's PulseAudio plugin): what the device holds unplayed
// must be shorter afterwards by what it says it took back.
bool TonePlayer::takeBack(std::int64_t n) {
  const std::int64_t before = sink_->delay();
  const std::int64_t taken = sink_->unwrite(n);
  const std::int64_t after = sink_->delay();
  return taken == n && before >= 0 && after >= 0 && before - after >= n - n / 8;
}

void TonePlayer::play(std::unique_lock<std::mutex>& lock, Tone& tone,
                      std::vector<std::int16_t>& buffer) {
  std::size_t want = buffer.size();
  if (!tone.track.length()) {
    // An open tone: a little ahead of real time where the device takes back what is
    // written beyond the tone's end, else a little behind it.
    if (!takesBack_ && fresh_) {
      if (!cushion(lock)) {
        tones_.clear();
        return;
      }
    }
    const Clock::duration ahead = takesBack_ ? Clock::duration(kLead) : -Clock::duration(kLag);
    const std::int64_t due =
        samplesIn(Clock::now() - tone.received + ahead) - tone.track.rendered();
    if (due <= 0) {
      wake_.wait_for(lock, kPoll);
      return;
    }
    want = std::min(want, static_cast<std::size_t>(due));
  }
  const std::size_t n = tone.track.render({buffer.data(), want});
  const bool written = unlocked(lock, [&] { return sink_->write({buffer.data(), n}); });
  fresh_ = false;
  if (!written) tones_.clear();
}

// Kept behind real time, an open tone would leave a device just opened, which holds
// nothing, to run dry before the tone's first samples come and again and again after: a
// sound in pieces. The device is given silence first, up to what it then holds while the
// tones of a beep follow one another, kLead + kLag.
bool TonePlayer::cushion(std::unique_lock<std::mutex>& lock) {
  fresh_ = false;
  return unlocked(lock, [&] {
    const std::int64_t missing =
        samplesIn(kLead + kLag) - std::max<std::int64_t>(0, sink_->delay());
    if (missing <= 0) return true;
    const std::vector<std::int16_t> silence(static_cast<std::size_t>(missing));
    return sink_->write(silence);
  });
}

}  // namespace zz::terminal
