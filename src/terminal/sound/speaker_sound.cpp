/*
 * Turns each speaker change into a console tone, a command to the child or a number of bell rings
 * returned to the caller. The first audible change settles the way, and losing the child moves it
 * to the bell. Between calls child_ is set exactly while way_ is kChild, which is why it is used
 * without a null check.
 */
#include "terminal/sound/speaker_sound.h"

#include "terminal/tty/console_devices.h"

namespace zz::terminal {

void SpeakerSound::decide(const pc::Speaker& speaker) {
  if (linuxConsole_ && ConsoleTone(tty_.out(), speaker.divisor)) {
    way_ = Way::kConsole;
    return;
  }
  child_ = ToneChild::Start(makeSink_, bounds_);
  way_ = child_ ? Way::kChild : Way::kBell;
}

int SpeakerSound::lookAtChild(Clock::time_point now) {
  const int rings = child_->unheardBeeps(now);
  // Must follow unheardBeeps(), which moves unheardUpTo(), and come before the child is reset
  // below.
  if (beepInChild_ && child_->unheardUpTo() >= child_->beep()) {
    // The bell has rung for the present beep: the rest of it is not the child's, which
    // would only sound it late.
    beepInChild_ = false;
    beepRung_ = true;
    child_->stop(now);
  }
  if (!child_->alive(now)) {
    child_.reset();
    way_ = Way::kBell;
    beepInChild_ = false;
  }
  return rings;
}

int SpeakerSound::changed(const pc::Speaker& speaker, std::uint64_t keysTaken,
                          Clock::time_point now) {
  const bool on = speaker.on && speaker.divisor != 0;
  if (on && way_ == Way::kUndecided) decide(speaker);
  // A new divisor while a tone sounds is a change of pitch within the same beep.
  const bool begins = on && !sounding_ && beeps_.toneStarts(now, keysTaken);
  if (!on) beeps_.toneStops(now);
  sounding_ = on;
  if (way_ == Way::kConsole) {
    ConsoleTone(tty_.out(), on ? speaker.divisor : 0);
    return 0;
  }
  int rings = 0;
  if (begins) {
    beepRung_ = false;
    // A child that is behind with an earlier beep would make this one late too.
    beepInChild_ = way_ == Way::kChild && child_->keepsUp(now);
    if (beepInChild_) child_->beginBeep();
  }
  if (beepInChild_) {
    if (on) {
      child_->start(speaker.frequencyHz(), now);
    } else {
      child_->stop(now);
    }
  }
  if (way_ == Way::kChild) rings += lookAtChild(now);
  // Reached also when the child was just lost. Three tones of one beep on the bell return 1, 0, 0,
  // since beepRung_ stays set until the next beep.
  if (on && !beepInChild_ && !beepRung_) {
    beepRung_ = true;
    ++rings;
  }
  return rings;
}

std::optional<SpeakerSound::Clock::time_point> SpeakerSound::deadline() const {
  if (way_ != Way::kChild) return std::nullopt;
  return child_->nextDue();
}

int SpeakerSound::check(Clock::time_point now) {
  const auto due = deadline();
  if (!due || now < *due) return 0;
  return lookAtChild(now);
}

void SpeakerSound::silence(Clock::time_point now) {
  if (way_ == Way::kConsole) ConsoleTone(tty_.out(), 0);
  if (way_ == Way::kChild) child_->stop(now);
  beeps_.toneStops(now);
  sounding_ = false;
}

void SpeakerSound::shutdown(Clock::time_point now) {
  // Comes first, while child_ still exists to take the stop.
  silence(now);
  child_.reset();
  if (way_ == Way::kChild) way_ = Way::kUndecided;  // a later tone would choose again
}

}  // namespace zz::terminal
