#include "terminal/sound/speaker_sound.h"

#include "terminal/sound/alsa_sink.h"
#include "terminal/tty/console_devices.h"

namespace zz::terminal {

void SpeakerSound::decide(const pc::Speaker& speaker) {
  if (linuxConsole_ && ConsoleTone(tty_.out(), speaker.divisor)) {
    way_ = Way::kConsole;
    return;
  }
  child_ = ToneChild::Start(MakeAlsaSink);
  way_ = child_ ? Way::kChild : Way::kBell;
}

void SpeakerSound::playInChild(const pc::Speaker& speaker, bool on, Clock::time_point now) {
  if (child_->alive(now)) {
    if (on) {
      child_->start(speaker.frequencyHz(), now);
    } else {
      child_->stop(now);
    }
  }
  if (child_->alive(now)) return;
  // The child is gone, or could not take the command: the bell from now on. The beep
  // under way, if any, has not been heard, so the bell rings for its next tone.
  child_.reset();
  way_ = Way::kBell;
  bell_ = BellGate{};
  sounding_ = false;
}

bool SpeakerSound::changed(const pc::Speaker& speaker, Clock::time_point now) {
  const bool on = speaker.on && speaker.divisor != 0;
  bool ring = false;
  if (on && way_ == Way::kUndecided) decide(speaker);
  if (way_ == Way::kChild) playInChild(speaker, on, now);
  switch (way_) {
    case Way::kUndecided:
    case Way::kChild:
      break;
    case Way::kConsole:
      ConsoleTone(tty_.out(), on ? speaker.divisor : 0);
      break;
    case Way::kBell:
      ring = on && !sounding_ && bell_.toneStarts(now);
      if (!on) bell_.toneStops(now);
      break;
  }
  sounding_ = on;
  return ring;
}

void SpeakerSound::silence(Clock::time_point now) {
  if (way_ == Way::kConsole) ConsoleTone(tty_.out(), 0);
  if (way_ == Way::kChild) child_->stop(now);
  if (way_ == Way::kBell) bell_.toneStops(now);
  sounding_ = false;
}

void SpeakerSound::shutdown(Clock::time_point now) {
  silence(now);
  child_.reset();
  if (way_ == Way::kChild) way_ = Way::kUndecided;  // a later tone would choose again
}

}  // namespace zz::terminal
