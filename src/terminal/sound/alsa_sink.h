#pragma once
// ALSA's default playback device as a sound sink. The library is loaded when sound is
// first needed, and only in the tone child, so the program runs where ALSA is missing and
// never holds the library's memory; its error messages are silenced, since they would
// land on the program's screen.
#include <memory>

#include "terminal/sound/tone_player.h"

namespace zz::terminal {

// The sink, or nothing where this build or this system has no ALSA.
std::unique_ptr<PcmSink> MakeAlsaSink();

}  // namespace zz::terminal
