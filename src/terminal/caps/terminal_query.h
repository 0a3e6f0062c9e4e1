#pragma once
// Asking the terminal, once at start, what its terminfo entry cannot tell:
// - whether it shows 24-bit colour, for terminals whose entry counts fewer colours than
//   they may have (plain TERM=xterm): the query sets a direct background colour and asks
//   for the pen back (DECRQSS);
// - whether its sixteen colours can be set (OSC 4): asked for each of them, for the same
//   terminals, which then stand for the PC's palette registers, and are given back
//   their own colours at the end;
// - whether it takes synchronized output (DECRQM for mode 2026), so that frames are
//   bracketed only where the terminal knows the brackets;
// - whether it repeats the last character (REP), learnt by its effect rather than from an
//   entry, which may name REP for a terminal without it (mosh, rxvt-unicode given xterm's
//   entry): a glyph and a REP, then the cursor's position report tells how far the cursor
//   went; once after an ASCII glyph and, where UTF-8 may be sent, once after a
//   line-drawing one. A multiplexer answers from its own screen, so the answer holds for
//   what the program really writes to;
// and last for the device attributes, which every terminal of the xterm family answers,
// so that a terminal that leaves the other questions unanswered is known at once rather
// than waited for.
#include <chrono>
#include <string>
#include <string_view>

#include "terminal/tty/signals.h"
#include "terminal/tty/tty.h"

namespace zz::terminal {

// The longest wait for the answers.
inline constexpr std::chrono::milliseconds kQueryTimeout{100};

// What to ask: the questions of colour (direct colour, a colour of the palette) only where
// they are worth asking, the repeat of a line-drawing glyph only where UTF-8 may be sent.
// The repeats are tried on the second and third rows of the alternate screen, which the
// first frame then clears.
std::string StartupQuery(bool askColour, bool unicode);
// Whether the replies hold a pen report with the direct colour the query set.
bool AnswersDirectColour(std::string_view replies);
// The codes that give the terminal back its sixteen colours as the replies report them
// (OSC 4 ; n ; colour, once for each that was reported) and reset the others to the
// terminal's settings (OSC 104 ; n ...); empty when none was reported: the terminal has
// no palette that the program may set.
std::string OwnPaletteCodes(std::string_view replies);
// Whether the replies report mode 2026 (synchronized output) as one the terminal knows,
// set or reset.
bool AnswersSynchronizedOutput(std::string_view replies);
// Whether the replies report the cursor where the repeat of the ASCII glyph, or of the
// line-drawing one, would have taken it.
bool AnswersRepeat(std::string_view replies);
bool AnswersRepeatOfLineDrawing(std::string_view replies);
// Whether the replies hold the device attributes, which end the answers.
bool HoldsDeviceAttributes(std::string_view replies);

// Sends the query and reads until the device attributes arrive, the time is up or a
// request to end arrives. Returns every byte read, replies and anything typed meanwhile
// alike. Asked once the host has taken the terminal (raw mode, the alternate screen, the
// fatal-signal handler armed to give it back), so that nothing a terminal prints of a
// question it does not know stays on the user's screen: the first frame covers it.
std::string AskTerminal(Tty& tty, SignalEvents& signals, std::string_view query);

}  // namespace zz::terminal
