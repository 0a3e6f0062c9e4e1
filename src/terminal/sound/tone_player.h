#pragma once
// Plays the speaker's tones through a sound device on a thread of its own (in the tone
// child), so that nothing waits for the device. A tone starts when the speaker is switched on; how
// long it lasts is known only when it is switched off. While a tone is open the player keeps a
// little ahead of real time and takes back what it wrote beyond the tone's end, where the device
// is seen to take samples back; elsewhere it keeps a little behind real time and so never writes
// beyond the tone's end.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "terminal/sound/tone_track.h"

namespace zz::terminal {

// A sound device that takes 16-bit mono samples.
class PcmSink {
 public:
  virtual ~PcmSink() = default;
  virtual int sampleRate() const = 0;
  // Opens the device where it is not open; false when there is none.
  virtual bool open() = 0;
  // Writes the samples, waiting while the device's buffer is full; false on failure.
  virtual bool write(std::span<const std::int16_t> samples) = 0;
  // Takes back up to n samples that were written but not played yet; returns how many it
  // says it took back (a device may say so and have sent them on all the same).
  virtual std::int64_t unwrite(std::int64_t n) = 0;
  // Samples written and not played yet, as the device tells; -1 where it cannot tell.
  virtual std::int64_t delay() = 0;
  // Plays out what was written and closes the device until it is opened again.
  virtual void finish() = 0;
};

class TonePlayer {
 public:
  using Clock = std::chrono::steady_clock;
  // How far an open tone is written ahead of real time where the device takes back what
  // is written beyond the tone's end, and how far it is kept behind elsewhere: the time the
  // switch-off may take to reach the player.
  static constexpr std::chrono::milliseconds kLead{30};
  static constexpr std::chrono::milliseconds kLag{10};

  // toneWritten, when given, is called on the player's thread each time a tone whose end
  // was known has been written out in full.
  explicit TonePlayer(std::unique_ptr<PcmSink> sink, std::function<void()> toneWritten = {});
  TonePlayer(const TonePlayer&) = delete;
  TonePlayer& operator=(const TonePlayer&) = delete;
  // Stops at once: an open tone ends now.
  ~TonePlayer();

  // The speaker was switched on (or changed frequency) at `at`.
  void start(double hz, Clock::time_point at);
  // The speaker was switched off at `at`.
  void stop(Clock::time_point at);
  // Waits until every tone that has ended is written and the device is finished.
  void drain();

 private:
  struct Tone {
    ToneTrack track;
    Clock::time_point start;     // when the speaker was switched on
    Clock::time_point received;  // when the player heard of it
  };
  void run();
  bool step(std::unique_lock<std::mutex>& lock, std::vector<std::int16_t>& buffer);
  bool idle(std::unique_lock<std::mutex>& lock);
  bool linger(std::unique_lock<std::mutex>& lock);
  void finishTone(std::unique_lock<std::mutex>& lock);
  void openDevice(std::unique_lock<std::mutex>& lock);
  bool probeTakingBack();
  bool cushion(std::unique_lock<std::mutex>& lock);
  bool takeBack(std::int64_t n);
  void play(std::unique_lock<std::mutex>& lock, Tone& tone, std::vector<std::int16_t>& buffer);
  template <typename F>
  auto unlocked(std::unique_lock<std::mutex>& lock, F call);
  void endOpenTone(Clock::time_point at);
  std::int64_t samplesIn(Clock::duration d) const;

  std::unique_ptr<PcmSink> sink_;
  std::function<void()> toneWritten_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Tone> tones_;
  bool quit_ = false;
  bool deviceOpen_ = false;
  // Whether the device has been tried at taking samples back, and was seen to do it.
  bool probed_ = false;
  bool takesBack_ = false;
  // The device was opened and has been given no samples since.
  bool fresh_ = false;
  std::thread thread_;
};

}  // namespace zz::terminal
