// The speaker's tones as sound: rendered through the tone player into a WAV file, which
// is then read back and measured.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "pc/speaker.h"
#include "support/temp_dir.h"
#include "terminal/sound/test_device.h"
#include "terminal/sound/test_tick.h"
#include "terminal/sound/tone_player.h"
#include "terminal/sound/tone_track.h"
#include "terminal/sound/wav_file_sink.h"

namespace zz::terminal {
namespace {

using namespace std::chrono_literals;
using Clock = TonePlayer::Clock;

constexpr int kRate = kWavRate;

// The frequency comes from the speaker's own conversion rather than a round number, so the tests
// expect what the divisor really gives: 1190 makes 1002.67 Hz, not 1000.
double Hz(std::uint16_t divisor) {
  pc::Speaker speaker{divisor, true};
  return speaker.frequencyHz();
}

TEST(ToneTrack, SquareWaveOfTheSpeakersFrequency) {
  ToneTrack track(kRate, Hz(1190));
  // One second of samples, so a count of samples divided by kRate is a share of the tone's time as
  // well.
  std::vector<std::int16_t> samples(kRate);
  ASSERT_EQ(track.render(samples), samples.size());
  EXPECT_NEAR(Frequency(samples, kRate), 1002.67, 0.5);
  // A square wave is at its high level for half of each cycle, so about 24000 of the 48000 samples
  // must equal the amplitude exactly. This would catch a lopsided wave, which the frequency alone
  // does not show.
  const auto high = std::count(samples.begin(), samples.end(), ToneTrack::kAmplitude);
  EXPECT_NEAR(static_cast<double>(high) / kRate, 0.5, 0.01);
}

TEST(ToneTrack, StopsAtItsLength) {
  ToneTrack track(kRate, 440);
  std::vector<std::int16_t> chunk(1000);
  EXPECT_EQ(track.render(chunk), 1000u);
  // The length counts from the start of the tone, not from this call: 1000 samples are already
  // out, so the next chunk of 1000 gets only 500.
  track.setLength(1500);
  EXPECT_EQ(track.render(chunk), 500u);
  EXPECT_TRUE(track.finished());
  EXPECT_EQ(track.render(chunk), 0u);
  track.setLength(1200);  // switched off before what was rendered ahead
  // 1500 samples were rendered and the tone now ends at 1200, so 300 are too many. That is the
  // number a player has to take back from its device.
  EXPECT_EQ(track.overshoot(), 300);
}

TEST(TonePlayer, OneSecondToneRenderedToAFile) {
  testing::TempDir dir;
  const auto file = dir / "tone.wav";
  {
    TonePlayer player(std::make_unique<WavFileSink>(file.string()));
    const auto t = Clock::now();
    player.start(Hz(1190), t);  // Tone(1000, 18): divisor 1190000 / 1000
    // 18 ticks of about 54.925 ms are 0.98866 s, the length expected of the file below. The stop
    // is given as a time still to come, so the test need not wait for it.
    player.stop(t + 18 * kTick);
    player.drain();
  }
  const Wav wav = ReadWav(file);
  ASSERT_EQ(wav.rate, kRate);
  EXPECT_NEAR(static_cast<double>(wav.samples.size()) / kRate, 0.98866, 0.0005);
  EXPECT_NEAR(Frequency(wav.samples, kRate), 1002.67, 0.5);
}

TEST(TonePlayer, ThreeTonesFollowOneAnother) {
  testing::TempDir dir;
  const auto file = dir / "tones.wav";
  {
    TonePlayer player(std::make_unique<WavFileSink>(file.string()));
    const auto t = Clock::now();
    player.start(Hz(2000), t);
    player.start(Hz(4000), t + 2 * kTick);  // a new divisor while sounding
    player.stop(t + 3 * kTick);
    // The third tone starts at the very moment the second stops, so the file must hold no gap and
    // no overlap: 2 + 1 + 2 ticks of sound, one after another.
    player.start(Hz(1000), t + 3 * kTick);
    player.stop(t + 5 * kTick);
    player.drain();
  }
  const Wav wav = ReadWav(file);
  // 48000 * 0.054925493 is 2636.4, rounded to 2636. Five rounded ticks make 13180 samples against
  // 13182.1 unrounded, which is why the total is allowed to differ by 3.
  const auto tick = static_cast<std::size_t>(std::llround(kRate * 0.054925493));
  ASSERT_NEAR(static_cast<double>(wav.samples.size()), 5.0 * static_cast<double>(tick), 3);
  const std::span<const std::int16_t> all(wav.samples);
  EXPECT_NEAR(Frequency(all.subspan(0, 2 * tick), kRate), Hz(2000), 1);
  // This tone lasts one tick, some 16 cycles at 298 Hz, so an edge misplaced by a few samples
  // shifts the result more than in the longer tones; hence the wider tolerance.
  EXPECT_NEAR(Frequency(all.subspan(2 * tick, tick), kRate), Hz(4000), 2);
  EXPECT_NEAR(Frequency(all.subspan(3 * tick, 2 * tick), kRate), Hz(1000), 1);
}

TEST(TonePlayer, WhatWasWrittenAheadOfTheStopIsTakenBack) {
  testing::TempDir dir;
  const auto file = dir / "short.wav";
  {
    TonePlayer player(std::make_unique<WavFileSink>(file.string()));
    const auto t = Clock::now();
    player.start(Hz(1190), t);
    std::this_thread::sleep_for(150ms);  // the player runs on while the tone is open
    // The stop is dated one tick after the start, about 95 ms before this call. The sink still
    // holds everything written to it, so the surplus can be removed and the file must come out one
    // tick long.
    player.stop(t + kTick);
    player.drain();
  }
  const Wav wav = ReadWav(file);
  EXPECT_NEAR(static_cast<double>(wav.samples.size()) / kRate, 0.054925, 0.0005);
}

// The error beep as the program sounds it, switched in real time: each tone lasts as long
// as the switches make it, within 2 ms, whichever way the device takes samples back.
TEST(TonePlayer, EachToneLastsWhatTheSwitchesMakeItOnEveryDevice) {
  const struct {
    const char* device;
    TakingBack way;
  } cases[] = {
      {"takes samples back", TakingBack::kTrue},
      {"says it takes them back and has sent them on", TakingBack::kSaidOnly},
      {"takes them back but cannot tell what it holds", TakingBack::kTrueUntold},
  };
  const double hz[] = {Hz(991), Hz(743), Hz(991)};  // 1200, 1600 and 1200 Hz
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    // Shared with the device, which the player owns, so the record can still be read after the
    // player is gone.
    auto played = std::make_shared<Played>();
    std::vector<Clock::time_point> switches;
    {
      TonePlayer player(std::make_unique<TestDevice>(c.way, played));
      const auto t = Clock::now();
      // Four switches bound three tones: the first only starts, the two in the middle stop one
      // tone and start the next, and the last only stops.
      for (int i = 0; i <= 3; ++i) {
        std::this_thread::sleep_until(t + i * kTick);
        // One reading serves the stop, the start and the record. The thread may wake later than
        // asked, so the tones are measured against these times and not against whole ticks.
        const auto now = Clock::now();
        if (i > 0) player.stop(now);
        if (i < 3) player.start(hz[i], now);
        switches.push_back(now);
      }
      player.drain();
    }
    std::lock_guard lock(played->mutex);
    const auto spans = testing::ToneSpans(played->samples, kRate);
    ASSERT_EQ(spans.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(spans[i].hz, hz[i], 2) << "tone " << i;
      const double asked = std::chrono::duration<double>(switches[i + 1] - switches[i]).count();
      EXPECT_NEAR(spans[i].seconds, asked, 0.002) << "tone " << i;
    }
  }
}

}  // namespace
}  // namespace zz::terminal
