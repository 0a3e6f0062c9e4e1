// The speaker as the program hears it: which tones make one beep, and the terminal bell
// ringing once for each beep that is not heard, as soon as that is found: where there is
// no sound device, where the sound set-up hangs or fails slowly, and where the sound
// device stops taking samples (a sound server that freezes).
#include "terminal/sound/speaker_sound.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "support/temp_dir.h"
#include "terminal/sound/beep_grouping.h"
#include "terminal/sound/test_tick.h"
#include "terminal/sound/wav_file_sink.h"

namespace zz::terminal {
namespace {

using namespace std::chrono_literals;
using Clock = SpeakerSound::Clock;
namespace fs = std::filesystem;

TEST(BeepGrouping, ATakenKeyOrASilenceBeginsTheNextBeep) {
  // Tones one after the other: start and stop in ms, the keys taken by the start, and
  // whether the tone begins a beep.
  const struct {
    const char* what;
    int start, stop;
    std::uint64_t keys;
    bool begins;
  } tones[] = {
      {"an error's first tone", 0, 55, 1, true},
      {"its second", 55, 110, 1, false},
      {"its third", 110, 165, 1, false},
      {"the next key's, typed ahead, at once after it", 165, 220, 2, true},
      {"that beep's second tone", 220, 275, 2, false},
      {"a key typed 0.3 s later", 575, 630, 3, true},
      {"after a second of silence, no key between", 1630, 1685, 3, true},
      {"and at once after that", 1685, 1740, 3, false},
  };
  BeepGrouping beeps;
  const auto t = Clock::now();
  for (const auto& tone : tones) {
    SCOPED_TRACE(tone.what);
    const auto start = t + std::chrono::milliseconds(tone.start);
    EXPECT_EQ(beeps.toneStarts(start, tone.keys), tone.begins);
    EXPECT_FALSE(beeps.toneStarts(start + 1ms, tone.keys + 1)) << "still sounding";
    beeps.toneStops(t + std::chrono::milliseconds(tone.stop));
  }
}

// The program's side, as its host drives it in real time: each beep is a key taken and
// then the three tones of an error, a tick each; between the switches the host looks at
// the sound whenever its deadline comes, as its wait does. It notes when the bell rang.
class Host {
 public:
  Host(SinkMaker makeSink, const ToneChildBounds& bounds)
      : sound_(tty_, false, std::move(makeSink), bounds) {}
  ~Host() { sound_.shutdown(Clock::now()); }

  void beep() {
    ++keys_;
    for (const std::uint16_t divisor :
         {std::uint16_t{991}, std::uint16_t{743}, std::uint16_t{991}}) {
      const auto end = Clock::now() + kTick;
      change({divisor, true});
      waitUntil(end);
      change({divisor, false});
    }
  }
  void waitUntil(Clock::time_point until) {
    for (;;) {
      const auto now = Clock::now();
      ring(sound_.check(now), now);
      if (now >= until) return;
      const auto due = sound_.deadline();
      std::this_thread::sleep_until(due ? std::min(*due, until) : until);
    }
  }
  const std::vector<Clock::time_point>& rings() const { return rings_; }

 private:
  void change(const pc::Speaker& speaker) {
    const auto now = Clock::now();
    ring(sound_.changed(speaker, keys_, now), now);
  }
  void ring(int times, Clock::time_point now) {
    rings_.insert(rings_.end(), static_cast<std::size_t>(times), now);
  }

  Tty tty_{-1, -1};
  SpeakerSound sound_;
  std::uint64_t keys_ = 0;
  std::vector<Clock::time_point> rings_;
};

// Only the bound of a beep applies: the child is killed by none of the others here.
ToneChildBounds LateOnly() {
  ToneChildBounds bounds;
  bounds.ready = bounds.tone = bounds.call = 20s;
  return bounds;
}

// The sound library's set-up blocks for ever: its configuration is a FIFO nobody writes.
struct Fifo {
  testing::TempDir dir;
  fs::path path = dir / "asound.conf";
  Fifo() { mkfifo(path.c_str(), 0600); }
};

void BlockOn(const fs::path& fifo) {
  close(open(fifo.c_str(), O_RDONLY));
}

TEST(SpeakerSound, RingsOncePerBeepWhereThereIsNoSoundDevice) {
  Host host([] { return nullptr; }, {});
  const auto t = Clock::now();
  for (int i = 0; i < 3; ++i) {  // keys 0.3 s apart
    host.waitUntil(t + i * 300ms);
    host.beep();
  }
  for (int i = 0; i < 5; ++i) host.beep();  // keys typed ahead: beeps without a pause
  host.waitUntil(Clock::now() + 500ms);
  EXPECT_EQ(host.rings().size(), 8u);
}

// Two beeps a second apart where no tone is heard: the bell rings for the first when its
// bound is due, for the second at once.
void ExpectTwoBeepsRung(Host& host, const ToneChildBounds& bounds, const char* first,
                        const char* second) {
  const auto t = Clock::now();
  host.beep();
  host.waitUntil(t + 1s);
  const auto next = Clock::now();
  host.beep();
  host.waitUntil(Clock::now() + 500ms);
  ASSERT_EQ(host.rings().size(), 2u);
  EXPECT_LT(host.rings()[0] - t, 3 * kTick + bounds.late + 100ms) << first;
  EXPECT_LT(host.rings()[1] - next, 20ms) << second;
}

// A set-up that never ends or ends only after a while: the first beep rings when it is due
// (the child's bound, 20 s here, does not come into it), the next at once. Each set-up is a
// test of its own, so that the two wait side by side.
struct SlowSetUp {
  const char* name;  // the test's
  const char* setUp;
  SinkMaker (*maker)(const fs::path& fifo);
};

const SlowSetUp kSlowSetUps[] = {
    {"Hangs", "hangs",
     [](const fs::path& fifo) -> SinkMaker {
       return [fifo]() -> std::unique_ptr<PcmSink> {
         BlockOn(fifo);
         return nullptr;
       };
     }},
    {"FailsAfterAWhile", "fails after 0.6 s",
     [](const fs::path&) -> SinkMaker {
       return []() -> std::unique_ptr<PcmSink> {
         std::this_thread::sleep_for(600ms);
         return nullptr;
       };
     }},
};

// The set-up's name in the tests' names.
void PrintTo(const SlowSetUp& s, std::ostream* out) {
  *out << s.name;
}

class ASetUpThatHangsOrFailsSlowly : public ::testing::TestWithParam<SlowSetUp> {};

TEST_P(ASetUpThatHangsOrFailsSlowly, LosesNoBeep) {
  Fifo fifo;
  const SlowSetUp& c = GetParam();
  const ToneChildBounds bounds = LateOnly();
  SCOPED_TRACE(c.setUp);
  Host host(c.maker(fifo.path), bounds);
  ExpectTwoBeepsRung(host, bounds, "the first beep", "the second beep");
}

INSTANTIATE_TEST_SUITE_P(SpeakerSound, ASetUpThatHangsOrFailsSlowly,
                         ::testing::ValuesIn(kSlowSetUps));

// The sound device takes samples until the test stops it, as a sound server does until
// it is stopped (SIGSTOP): from then on its writes never come back.
class StoppingSink final : public PcmSink {
 public:
  StoppingSink(fs::path stop, fs::path fifo)
      : wav_("/dev/null"), stop_(std::move(stop)), fifo_(std::move(fifo)) {}
  int sampleRate() const override { return wav_.sampleRate(); }
  bool open() override { return wav_.open(); }
  bool write(std::span<const std::int16_t> samples) override {
    if (fs::exists(stop_)) BlockOn(fifo_);
    return wav_.write(samples);
  }
  std::int64_t unwrite(std::int64_t n) override { return wav_.unwrite(n); }
  std::int64_t delay() override { return wav_.delay(); }
  void finish() override {}

 private:
  WavFileSink wav_;
  fs::path stop_;
  fs::path fifo_;
};

TEST(SpeakerSound, ASoundDeviceThatStopsLosesNoBeep) {
  Fifo fifo;
  testing::TempDir dir;
  const ToneChildBounds bounds = LateOnly();
  Host host([&] { return std::make_unique<StoppingSink>(dir / "stop", fifo.path); }, bounds);
  host.beep();
  host.waitUntil(Clock::now() + 600ms);
  host.beep();
  host.waitUntil(Clock::now() + 600ms);
  EXPECT_EQ(host.rings().size(), 0u) << "the child makes its beeps, its start included";

  dir.write("stop", "");
  ExpectTwoBeepsRung(host, bounds, "the beep the device took", "the beep after it");
}

}  // namespace
}  // namespace zz::terminal
