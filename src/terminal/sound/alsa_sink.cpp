/*
 * Plays mono 16-bit samples through ALSA, whose library is looked up at run time, so that the
 * program also starts where it is not installed. The factory gives null when the library or one of
 * its functions is missing, or when ALSA support is not compiled in. Otherwise the sink must be
 * opened before it takes samples; finish plays out what is queued and leaves it ready to be opened
 * again.
 */
#include "terminal/sound/alsa_sink.h"

#ifdef ZZ_HAVE_ALSA

#include <alsa/asoundlib.h>
#include <dlfcn.h>

#include <algorithm>

namespace zz::terminal {

namespace {

constexpr int kRate = 48000;
constexpr unsigned kLatencyUs = 60000;

// The library's entry points, looked up once.
struct Alsa {
  decltype(&snd_lib_error_set_handler) setErrorHandler = nullptr;
  decltype(&snd_pcm_open) open = nullptr;
  decltype(&snd_pcm_nonblock) nonblock = nullptr;
  decltype(&snd_pcm_set_params) setParams = nullptr;
  decltype(&snd_pcm_writei) writei = nullptr;
  decltype(&snd_pcm_recover) recover = nullptr;
  decltype(&snd_pcm_rewindable) rewindable = nullptr;
  decltype(&snd_pcm_rewind) rewind = nullptr;
  decltype(&snd_pcm_delay) delay = nullptr;
  decltype(&snd_pcm_drain) drain = nullptr;
  decltype(&snd_pcm_close) close = nullptr;
};

// Replaces the library's default handler, which prints to standard error and could write over the
// screen.
extern "C" void SilentErrorHandler(const char*, int, const char*, int, const char*, ...) {}

template <typename F>
bool Find(void* library, const char* name, F& f) {
  f = reinterpret_cast<F>(dlsym(library, name));
  return f != nullptr;
}

// The static runs the lookup once and remembers a failure too. The library is not unloaded on
// success, since the pointers in the table lead into it.
const Alsa* LoadAlsa() {
  static const Alsa* loaded = []() -> const Alsa* {
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    static Alsa a;
    const bool all =
        Find(library, "snd_lib_error_set_handler", a.setErrorHandler) &&
        Find(library, "snd_pcm_open", a.open) && Find(library, "snd_pcm_nonblock", a.nonblock) &&
        Find(library, "snd_pcm_set_params", a.setParams) &&
        Find(library, "snd_pcm_writei", a.writei) && Find(library, "snd_pcm_recover", a.recover) &&
        Find(library, "snd_pcm_rewindable", a.rewindable) &&
        Find(library, "snd_pcm_rewind", a.rewind) && Find(library, "snd_pcm_delay", a.delay) &&
        Find(library, "snd_pcm_drain", a.drain) && Find(library, "snd_pcm_close", a.close);
    if (!all) return nullptr;
    a.setErrorHandler(SilentErrorHandler);
    return &a;
  }();
  return loaded;
}

class AlsaSink final : public PcmSink {
 public:
  explicit AlsaSink(const Alsa& alsa) : alsa_(alsa) {}
  ~AlsaSink() override {
    if (pcm_ != nullptr) alsa_.close(pcm_);
  }

  int sampleRate() const override { return kRate; }

  bool open() override {
    if (pcm_ != nullptr) return true;
    // Not waiting for a device that another program holds.
    if (alsa_.open(&pcm_, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
      pcm_ = nullptr;
      return false;
    }
    // Non-blocking mode was wanted for the opening alone: back in blocking mode, writei waits for
    // room instead of failing on a full buffer. With one channel a frame is one sample, so the
    // latency of 60000 microseconds asks for about 2880 frames.
    if (alsa_.nonblock(pcm_, 0) < 0 ||
        alsa_.setParams(pcm_, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1,
                        kLatencyUs) < 0) {
      alsa_.close(pcm_);
      pcm_ = nullptr;
      return false;
    }
    return true;
  }

  bool write(std::span<const std::int16_t> samples) override {
    while (!samples.empty() && pcm_ != nullptr) {
      snd_pcm_sframes_t n = alsa_.writei(pcm_, samples.data(), samples.size());
      // A successful recovery, as after an underrun, returns 0: nothing is dropped from the span
      // and the loop writes the same samples again.
      if (n < 0) n = alsa_.recover(pcm_, static_cast<int>(n), 1);
      if (n < 0) return false;
      samples = samples.subspan(static_cast<std::size_t>(n));
    }
    return pcm_ != nullptr;
  }

  std::int64_t unwrite(std::int64_t n) override {
    if (pcm_ == nullptr) return 0;
    const snd_pcm_sframes_t available = alsa_.rewindable(pcm_);
    if (available <= 0) return 0;
    // No more is asked back than the device can still give up: for n = 1000 with 600 rewindable,
    // 600. The rewind may take fewer, so the caller gets the count really taken.
    const auto frames = static_cast<snd_pcm_uframes_t>(std::min<std::int64_t>(n, available));
    const snd_pcm_sframes_t taken = alsa_.rewind(pcm_, frames);
    return taken > 0 ? taken : 0;
  }

  std::int64_t delay() override {
    snd_pcm_sframes_t frames = 0;
    // -1 stands for an unknown delay: no open device, a failed query or a negative count.
    if (pcm_ == nullptr || alsa_.delay(pcm_, &frames) < 0 || frames < 0) return -1;
    return frames;
  }

  void finish() override {
    if (pcm_ == nullptr) return;
    // Draining waits until the queued samples have played; closing alone, as the destructor does,
    // may cut them off.
    alsa_.drain(pcm_);
    alsa_.close(pcm_);
    pcm_ = nullptr;
  }

 private:
  const Alsa& alsa_;
  snd_pcm_t* pcm_ = nullptr;
};

}  // namespace

std::unique_ptr<PcmSink> MakeAlsaSink() {
  const Alsa* alsa = LoadAlsa();
  if (alsa == nullptr) return nullptr;
  return std::make_unique<AlsaSink>(*alsa);
}

}  // namespace zz::terminal

#else

namespace zz::terminal {
std::unique_ptr<PcmSink> MakeAlsaSink() {
  return nullptr;
}
}  // namespace zz::terminal

#endif
