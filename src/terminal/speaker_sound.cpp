/*
 * Sends the speaker's on, off and pitch changes to one of three outputs: the Linux console's tone,
 * a sample player or the terminal's bell. The output is chosen at the first audible tone and kept
 * for later ones, until a shutdown of the player clears the choice. changed() passes on each
 * change, and silence() ends what sounds.
 */
#include "terminal/speaker_sound.h"

#include "terminal/alsa_sink.h"
#include "terminal/console_devices.h"
#include "terminal/terminal_modes.h"

namespace zz::terminal {

void SpeakerSound::decide(const pc::Speaker& speaker) {
  if (linuxConsole_ && ConsoleTone(tty_.out(), speaker.divisor)) {
    way_ = Way::kConsole;
    return;
  }
  if (auto sink = MakeAlsaSink(); sink && sink->open()) {
    player_ = std::make_unique<TonePlayer>(std::move(sink));
    way_ = Way::kPlayer;
    return;
  }
  way_ = Way::kBell;
}

void SpeakerSound::changed(const pc::Speaker& speaker, Clock::time_point now) {
  const bool on = speaker.on && speaker.divisor != 0;
  if (on && way_ == Way::kUndecided) decide(speaker);
  switch (way_) {
    case Way::kUndecided:
      break;
    case Way::kConsole:
      ConsoleTone(tty_.out(), on ? speaker.divisor : 0);
      break;
    case Way::kPlayer:
      if (on) {
        player_->start(speaker.frequencyHz(), now);
      } else {
        player_->stop(now);
      }
      break;
    case Way::kBell:
      // A pitch change while the speaker is on rings no second bell.
      if (on && !sounding_ && bell_.toneStarts(now)) tty_.writeAll(kBell);
      if (!on) bell_.toneStops(now);
      break;
  }
  sounding_ = on;
}

void SpeakerSound::silence(Clock::time_point now) {
  if (way_ == Way::kConsole) ConsoleTone(tty_.out(), 0);
  if (way_ == Way::kPlayer) player_->stop(now);
  if (way_ == Way::kBell) bell_.toneStops(now);
  sounding_ = false;
}

void SpeakerSound::shutdown(Clock::time_point now) {
  silence(now);
  player_.reset();
  // player_ is null from here on, so the next change must not find kPlayer still set.
  if (way_ == Way::kPlayer) way_ = Way::kUndecided;  // a later tone would choose again
}

}  // namespace zz::terminal
