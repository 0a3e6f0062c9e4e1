#pragma once
// The tone child's side: the process that a fork of the program becomes to play the
// speaker's tones through the sound library, away from the program. It holds nothing of
// the program's (no terminal, no signal handlers, no descriptor but its two pipes) and
// bounds itself: each call of the sound library must return within a bound or the child
// ends (the process timer's signal), its memory is limited, and it ends with the program.
// Whatever goes wrong with the sound device (none, a failed write, no library) ends it
// too, which the program takes as the sign to ring the terminal bell instead.
#include <sys/types.h>

#include <functional>
#include <memory>

#include "terminal/sound/tone_player.h"
#include "terminal/sound/tone_protocol.h"

namespace zz::terminal {

using SinkMaker = std::function<std::unique_ptr<PcmSink>()>;

// Runs in the child right after the fork and never returns. `parent` is the program's
// pid; commands and answers are the child's ends of the two pipes.
[[noreturn]] void RunToneChild(pid_t parent, int commands, int answers, const SinkMaker& makeSink,
                               const ToneChildBounds& bounds);

}  // namespace zz::terminal
