#include "terminal/input/input_decoder.h"

#include <gtest/gtest.h>

#include "support/printable.h"
#include "terminal/input/decoded_events.h"
#include "terminal/input/key_sequences.h"

namespace zz::terminal {
namespace {

using namespace std::chrono_literals;
using Clock = InputDecoder::Clock;

const Clock::time_point t0{};

using testing::Printable;
namespace key = pc::key;
namespace scan = pc::scan;

// Decodes the bytes as they arrive in one read, and again one byte at a time at the same
// moment; both must mean the same. Time then passes, so a trailing Esc is settled.
std::vector<InputEvent> DecodeWhole(std::string_view bytes) {
  InputDecoder d;
  std::vector<InputEvent> out;
  d.feed(bytes, t0, out);
  d.expire(t0 + 1h, out);
  return out;
}
std::vector<InputEvent> DecodeBytewise(std::string_view bytes) {
  InputDecoder d;
  std::vector<InputEvent> out;
  for (char c : bytes) d.feed(std::string_view(&c, 1), t0, out);
  d.expire(t0 + 1h, out);
  return out;
}

struct Case {
  const char* terminal;
  std::string bytes;
  std::vector<InputEvent> expected;
};

void RunTable(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    const auto whole = DecodeWhole(c.bytes);
    EXPECT_EQ(Describe(whole), Describe(c.expected))
        << c.terminal << " input \"" << Printable(c.bytes) << "\"";
    EXPECT_EQ(Describe(DecodeBytewise(c.bytes)), Describe(c.expected))
        << c.terminal << " input \"" << Printable(c.bytes) << "\" one byte at a time";
  }
}

TEST(InputDecoder, CursorAndEditingKeysInEveryDialect) {
  RunTable({
      {"xterm", "\x1b[A", {Scan(scan::kUp)}},
      {"xterm", "\x1b[B", {Scan(scan::kDown)}},
      {"xterm", "\x1b[C", {Scan(scan::kRight)}},
      {"xterm", "\x1b[D", {Scan(scan::kLeft)}},
      {"xterm", "\x1b[H", {Scan(scan::kHome)}},
      {"xterm", "\x1b[F", {Scan(scan::kEnd)}},
      {"xterm app", "\x1bOA", {Scan(scan::kUp)}},
      {"xterm app", "\x1bOB", {Scan(scan::kDown)}},
      {"xterm app", "\x1bOH", {Scan(scan::kHome)}},
      {"xterm app", "\x1bOF", {Scan(scan::kEnd)}},
      {"xterm", "\x1b[2~", {Scan(scan::kInsert)}},
      {"xterm", "\x1b[3~", {Scan(scan::kDelete)}},
      {"xterm", "\x1b[5~", {Scan(scan::kPgUp)}},
      {"xterm", "\x1b[6~", {Scan(scan::kPgDn)}},
      {"screen/tmux", "\x1b[1~", {Scan(scan::kHome)}},
      {"screen/tmux", "\x1b[4~", {Scan(scan::kEnd)}},
      {"rxvt", "\x1b[7~", {Scan(scan::kHome)}},
      {"rxvt", "\x1b[8~", {Scan(scan::kEnd)}},
      {"linux", "\x1b[1~", {Scan(scan::kHome)}},
      {"linux", "\x1b[4~", {Scan(scan::kEnd)}},
  });
}

TEST(InputDecoder, ModifiedKeys) {
  RunTable({
      {"xterm/VTE Ctrl+Home", "\x1b[1;5H", {Scan(scan::kCtrlHome)}},
      {"xterm modifyOtherKeys Ctrl+a", "\x1b[27;5;97~", {Key(1)}},
      {"xterm modifyOtherKeys Alt+y, an Alt the terminal names",
       "\x1b[27;3;121~",
       {Scan(scan::kAltY)}},
      {"xterm modifyOtherKeys Ctrl+Shift+@ is NUL, no key", "\x1b[27;6;64~", {}},
      {"xterm/VTE Ctrl+End", "\x1b[1;5F", {Scan(scan::kCtrlEnd)}},
      {"xterm Ctrl+Left", "\x1b[1;5D", {Scan(scan::kCtrlLeft)}},
      {"xterm Ctrl+Right", "\x1b[1;5C", {Scan(scan::kCtrlRight)}},
      {"xterm Ctrl+Up", "\x1b[1;5A", {Scan(scan::kCtrlUp)}},
      {"xterm Ctrl+PgUp", "\x1b[5;5~", {Scan(scan::kCtrlPgUp)}},
      {"xterm Ctrl+PgDn", "\x1b[6;5~", {Scan(scan::kCtrlPgDn)}},
      {"xterm Shift+Up", "\x1b[1;2A", {Scan(scan::kUp)}},
      {"xterm Alt+Up", "\x1b[1;3A", {Scan(scan::kAltUp)}},
      {"xterm Ctrl+Shift+Home", "\x1b[1;6H", {Scan(scan::kCtrlHome)}},
      {"xterm Ctrl+Delete", "\x1b[3;5~", {Scan(scan::kCtrlDelete)}},
      {"old xterm Ctrl+Home", "\x1bO5H", {Scan(scan::kCtrlHome)}},
      {"tmux Ctrl+End", "\x1b[1;5F", {Scan(scan::kCtrlEnd)}},
      {"rxvt Ctrl+Home", "\x1b[7^", {Scan(scan::kCtrlHome)}},
      {"rxvt Ctrl+End", "\x1b[8^", {Scan(scan::kCtrlEnd)}},
      {"rxvt Ctrl+PgUp", "\x1b[5^", {Scan(scan::kCtrlPgUp)}},
      {"rxvt Ctrl+PgDn", "\x1b[6^", {Scan(scan::kCtrlPgDn)}},
      {"rxvt Ctrl+Left", "\x1bOd", {Scan(scan::kCtrlLeft)}},
      {"rxvt Ctrl+Right", "\x1bOc", {Scan(scan::kCtrlRight)}},
      {"rxvt Shift+Up", "\x1b[a", {Scan(scan::kUp)}},
      {"rxvt Shift+Insert", "\x1b[2$", {Scan(scan::kInsert)}},
      {"Shift+Tab", "\x1b[Z", {Scan(scan::kShiftTab)}},
  });
}

TEST(InputDecoder, FunctionKeys) {
  RunTable({
      {"xterm F1", "\x1bOP", {Scan(scan::kF1)}},
      {"xterm F4", "\x1bOS", {Scan(scan::kF4)}},
      {"xterm F5", "\x1b[15~", {Scan(scan::kF5)}},
      {"xterm F6", "\x1b[17~", {Scan(scan::kF6)}},
      {"xterm F10", "\x1b[21~", {Scan(scan::kF10)}},
      {"xterm F11", "\x1b[23~", {Scan(scan::kF11)}},
      {"xterm F12", "\x1b[24~", {Scan(scan::kF12)}},
      {"xterm Shift+F1", "\x1b[1;2P", {Scan(scan::kShiftF1)}},
      {"xterm Ctrl+F5", "\x1b[15;5~", {Scan(scan::kCtrlF5)}},
      {"xterm Alt+F12", "\x1b[24;3~", {Scan(scan::kAltF12)}},
      {"rxvt F1", "\x1b[11~", {Scan(scan::kF1)}},
      {"rxvt F4", "\x1b[14~", {Scan(scan::kF4)}},
      {"rxvt Shift+F3", "\x1b[25~", {Scan(scan::kShiftF3)}},
      {"rxvt Shift+F10", "\x1b[34~", {Scan(scan::kShiftF10)}},
      {"rxvt Ctrl+F1", "\x1b[11^", {Scan(scan::kCtrlF1)}},
      {"linux F1", "\x1b[[A", {Scan(scan::kF1)}},
      {"linux F5", "\x1b[[E", {Scan(scan::kF5)}},
      {"older VTE Shift+F1", "\x1bO2P", {Scan(scan::kShiftF1)}},
  });
}

TEST(InputDecoder, OrdinaryKeys) {
  RunTable({
      {"letter", "a", {Key('a')}},
      {"text", "Qz9", {Key('Q'), Key('z'), Key('9')}},
      {"Enter", "\r", {Key(key::kEnter)}},
      {"Tab", "\t", {Key(key::kTab)}},
      {"Backspace as DEL", "\x7f", {Key(key::kBackspace)}},
      {"Backspace as BS", "\x08", {Key(key::kBackspace)}},
      {"Ctrl+A", "\x01", {Key(1)}},
      {"Ctrl+]", "\x1d", {Key(29)}},
      {"NUL from Ctrl+Space", std::string(1, '\0'), {}},
      {"UTF-8 a umlaut", "\xC3\xA4", {Key(132)}},
      {"UTF-8 light shade", "\xE2\x96\x91", {Key(176)}},
      {"UTF-8 pound", "\xC2\xA3", {Key(156)}},
      {"UTF-8 not in the code page", "\xE2\x82\xAC", {}},
      {"UTF-8 emoji", "\xF0\x9F\x98\x80x", {Key('x')}},
      {"broken UTF-8", "\xFF\xC3x", {Key('x')}},
      {"lone Esc", "\x1b", {Key(key::kEsc)}},
      {"Esc twice", "\x1b\x1b", {Key(key::kEsc), Key(key::kEsc)}},
      {"Esc then Enter", "\x1b\r", {Key(key::kEsc), Key(key::kEnter)}},
  });
}

TEST(InputDecoder, MouseReports) {
  RunTable({
      {"SGR motion", "\x1b[<35;10;5M", {Mouse(kMotion, 3, 10, 5)}},
      {"SGR drag", "\x1b[<32;11;5M", {Mouse(kMotion, 0, 11, 5)}},
      {"SGR left press", "\x1b[<0;3;4M", {Mouse(kPress, 0, 3, 4)}},
      {"SGR left release", "\x1b[<0;3;4m", {Mouse(kRelease, 0, 3, 4)}},
      {"SGR right click",
       "\x1b[<2;80;25M\x1b[<2;80;25m",
       {Mouse(kPress, 2, 80, 25), Mouse(kRelease, 2, 80, 25)}},
      {"SGR with Ctrl", "\x1b[<16;3;4M", {Mouse(kPress, 0, 3, 4)}},
      {"SGR wheel up and down",
       "\x1b[<64;3;4M\x1b[<65;3;5M",
       {Mouse(kWheelUp, 3, 3, 4), Mouse(kWheelDown, 3, 3, 5)}},
      {"SGR wheel sideways and releases", "\x1b[<66;3;4M\x1b[<67;3;4M\x1b[<64;3;4m", {}},
      {"X10 wheel down", "\x1b[M\x61\x25\x26", {Mouse(kWheelDown, 3, 5, 6)}},
      {"SGR far cells", "\x1b[<35;300;120M", {Mouse(kMotion, 3, 300, 120)}},
      {"X10 press and release",
       "\x1b[M\x20\x25\x26\x1b[M\x23\x25\x26",
       {Mouse(kPress, 0, 5, 6), Mouse(kRelease, 0, 5, 6)}},
      {"mouse among keys", "a\x1b[<35;2;2Mb", {Key('a'), Mouse(kMotion, 3, 2, 2), Key('b')}},
  });
}

// Byte strings as these terminals send them at their default settings, in keypad transmit
// mode (which the program turns on) unless said otherwise.
TEST(InputDecoder, StringsCapturedFromTerminals) {
  RunTable({
      // urxvt reports plain motion without the motion bit until the first click.
      {"urxvt motion before a click",
       "\x1b[<31;40;12M\x1b[<31;40;13M",
       {Mouse(kMotion, 3, 40, 12), Mouse(kMotion, 3, 40, 13)}},
      {"urxvt click",
       "\x1b[<0;40;13M\x1b[<0;40;13m",
       {Mouse(kPress, 0, 40, 13), Mouse(kRelease, 0, 40, 13)}},
      {"urxvt motion after a click", "\x1b[<35;41;13M", {Mouse(kMotion, 3, 41, 13)}},
      {"urxvt Ctrl+Home, Ctrl+End",
       "\x1b[7^\x1b[8^",
       {Scan(scan::kCtrlHome), Scan(scan::kCtrlEnd)}},
      // st: Ctrl+End and Ctrl+Home as it sends them in keypad transmit mode.
      {"st Ctrl+End", "\x1b[1;5F", {Scan(scan::kCtrlEnd)}},
      {"st Ctrl+Home", "\x1b[1;5H", {Scan(scan::kCtrlHome)}},
      {"st Home, End", "\x1b[1~\x1b[4~", {Scan(scan::kHome), Scan(scan::kEnd)}},
      {"st cursor keys", "\x1bOA\x1bOD", {Scan(scan::kUp), Scan(scan::kLeft)}},
      {"st PgUp, PgDn", "\x1b[5~\x1b[6~", {Scan(scan::kPgUp), Scan(scan::kPgDn)}},
      // Outside keypad transmit mode st sends Home for Ctrl+Home, and erases for Ctrl+End.
      {"st Ctrl+Home without keypad mode", "\x1b[H", {Scan(scan::kHome)}},
      {"st Ctrl+End without keypad mode", "\x1b[J", {}},
      {"kitty Ctrl+Home, Ctrl+End",
       "\x1b[1;5H\x1b[1;5F",
       {Scan(scan::kCtrlHome), Scan(scan::kCtrlEnd)}},
      {"kitty Ctrl+PgUp, Ctrl+PgDn",
       "\x1b[5;5~\x1b[6;5~",
       {Scan(scan::kCtrlPgUp), Scan(scan::kCtrlPgDn)}},
      {"kitty Shift+Down", "\x1b[1;2B", {Scan(scan::kDown)}},
      {"alacritty Home, End", "\x1bOH\x1bOF", {Scan(scan::kHome), Scan(scan::kEnd)}},
      {"alacritty Ctrl+Right", "\x1b[1;5C", {Scan(scan::kCtrlRight)}},
      {"VTE Alt+Up", "\x1b[1;3A", {Scan(scan::kAltUp)}},
      {"VTE Ctrl+Left", "\x1b[1;5D", {Scan(scan::kCtrlLeft)}},
      // The numeric keypad in application mode gives what its keys show.
      {"keypad Enter", "\x1bOM", {Key(key::kEnter)}},
      {"keypad digits", "\x1bOp\x1bOq\x1bOu\x1bOy", {Key('0'), Key('1'), Key('5'), Key('9')}},
      {"keypad operators",
       "\x1bOk\x1bOm\x1bOj\x1bOo\x1bOn",
       {Key('+'), Key('-'), Key('*'), Key('/'), Key('.')}},
  });
}

TEST(InputDecoder, UnknownAndBrokenSequencesAreSwallowedWhole) {
  RunTable({
      {"unknown tilde key", "\x1b[99~x", {Key('x')}},
      {"device attributes reply", "\x1b[?1;2c", {}},
      {"focus in and out", "\x1b[I\x1b[O", {}},
      {"bracketed paste", "\x1b[200~hi\x1b[201~", {Key('h'), Key('i')}},
      {"unknown SS3", "\x1bOZy", {Key('y')}},
      {"intermediate byte", "\x1b[1 qz", {Key('z')}},
      {"sequence cut by a control byte", "\x1b[12\x01", {Key(1)}},
      {"sequence cut by Esc", "\x1b[1;\x1b[B", {Scan(scan::kDown)}},
      {"unfinished CSI at the end", "\x1b[1;5", {}},
      {"unfinished SS3 at the end", "\x1bO1;5", {}},
      {"unfinished mouse report", "\x1b[<35;1", {}},
      {"SGR mouse with too few fields", "\x1b[<0;5M", {}},
      {"long parameters", "\x1b[" + std::string(200, '9') + "~k", {Key('k')}},
  });
}

TEST(InputDecoder, ControlStringsAndReportsAreNoKeys) {
  RunTable({
      {"DECRQSS reply", "\x1bP1$r0;1m\x1b\\k", {Key('k')}},
      {"XTGETTCAP reply", "\x1bP1+r524742=38\x1b\\", {}},
      {"OSC colour, BEL", "\x1b]10;rgb:ffff/ffff/ffff\x07z", {Key('z')}},
      {"OSC colour, ST", "\x1b]11;rgb:0000/0000/0000\x1b\\", {}},
      {"rxvt-unicode's report ended by a lone Esc, then the next reply",
       "\x1b]4;1;rgb:cdcd/0000/0000\x1b\x1b[?2026;0$y\x1b[?1;2cq",
       {Key('q')}},
      {"APC", "\x1b_Gi=1;OK\x1b\\", {}},
      {"a reply cut off by a key's sequence", "\x1bP1$r0\x1b[B", {Scan(scan::kDown)}},
      {"cursor position report", "\x1b[12;40R", {}},
      {"F3 with Ctrl is no report", "\x1b[1;5R", {Scan(scan::kCtrlF3)}},
      {"mode report", "\x1b[?2004;1$y", {}},
      {"rxvt Shift+Home still", "\x1b[7$", {Scan(scan::kHome)}},
  });
}

// tmux holds a lone Esc for its escape-time and passes it glued to the key typed within
// it; GNU screen with the mouse on holds it until the next key comes. No screen gives Alt
// a meaning, so Esc before a byte that begins no sequence is Esc, then that key; real
// sequences stay whole.
TEST(InputDecoder, EscGluedToTheNextKeyIsEscThenTheKey) {
  RunTable({
      {"tmux Esc, y", "\x1by", {Key(key::kEsc), Key('y')}},
      {"tmux Esc, Y", "\x1bY", {Key(key::kEsc), Key('Y')}},
      {"tmux Esc, N", "\x1bn", {Key(key::kEsc), Key('n')}},
      {"tmux Esc, digit",
       "\x1b"
       "3",
       {Key(key::kEsc), Key('3')}},
      {"tmux Esc, Space", "\x1b ", {Key(key::kEsc), Key(' ')}},
      {"tmux Esc, punctuation", "\x1b!", {Key(key::kEsc), Key('!')}},
      {"tmux Esc, Enter", "\x1b\r", {Key(key::kEsc), Key(key::kEnter)}},
      {"tmux Esc, Backspace", "\x1b\x7f", {Key(key::kEsc), Key(key::kBackspace)}},
      {"tmux Esc, UTF-8 a umlaut", "\x1b\xC3\xA4", {Key(key::kEsc), Key(132)}},
      {"screen Esc, Right", "\x1b\x1bOC", {Key(key::kEsc), Scan(scan::kRight)}},
      {"screen Esc, Up", "\x1b\x1b[A", {Key(key::kEsc), Scan(scan::kUp)}},
      {"Esc, Ctrl+Home", "\x1b\x1b[1;5H", {Key(key::kEsc), Scan(scan::kCtrlHome)}},
      {"Esc, mouse report", "\x1b\x1b[<35;10;5M", {Key(key::kEsc), Mouse(kMotion, 3, 10, 5)}},
      {"Esc, Esc, y", "\x1b\x1by", {Key(key::kEsc), Key(key::kEsc), Key('y')}},
      {"Esc, then a reply", "\x1b\x1b[?64;1;2c", {Key(key::kEsc)}},
      // P (the palette), ] _ ^ and X also introduce control strings: a letter, a blank,
      // a control key, Esc or a byte above ASCII after them begins no reply.
      {"gallery Esc, P", "\x1bP", {Key(key::kEsc), Key('P')}},
      {"Esc, P, y", "\x1bPy", {Key(key::kEsc), Key('P'), Key('y')}},
      {"Esc, P, Space", "\x1bP ", {Key(key::kEsc), Key('P'), Key(' ')}},
      {"Esc, P, Enter", "\x1bP\r", {Key(key::kEsc), Key('P'), Key(key::kEnter)}},
      {"Esc, P, Down", "\x1bP\x1b[B", {Key(key::kEsc), Key('P'), Scan(scan::kDown)}},
      {"Esc, P, Esc", "\x1bP\x1b", {Key(key::kEsc), Key('P'), Key(key::kEsc)}},
      {"Esc, ], a", "\x1b]a", {Key(key::kEsc), Key(']'), Key('a')}},
      {"Esc, X, Enter", "\x1bX\r", {Key(key::kEsc), Key('X'), Key(key::kEnter)}},
      {"Esc, _ alone", "\x1b_", {Key(key::kEsc), Key('_')}},
      {"Esc, ^ alone", "\x1b^", {Key(key::kEsc), Key('^')}},
      // Esc and then '[' or 'O' alone: nothing came to make a sequence of them.
      {"tmux Esc, O (Oops)", "\x1bO", {Key(key::kEsc), Key('O')}},
      {"tmux Esc, [", "\x1b[", {Key(key::kEsc), Key('[')}},
      // Or followed by a byte that begins no sequence after them.
      {"Esc, [, Enter", "\x1b[\r", {Key(key::kEsc), Key('['), Key(key::kEnter)}},
      {"Esc, O, Space", "\x1bO ", {Key(key::kEsc), Key('O'), Key(' ')}},
      {"Esc, [, Up", "\x1b[\x1b[A", {Key(key::kEsc), Key('['), Scan(scan::kUp)}},
  });
}

// The C1 controls, as 8-bit bytes (0x80 to 0x9F) and as their UTF-8 characters (C2 80 to
// C2 9F), begin what their 7-bit forms begin: a terminal set to send 8-bit controls sends
// its replies so. What they begin is no key, and the controls themselves are none.
TEST(InputDecoder, C1ControlsInEitherFormAreNoKeys) {
  RunTable({
      {"device attributes, 8-bit CSI", "\x9b?64;1;2c", {}},
      {"device attributes, CSI as UTF-8", "\xc2\x9b?64;1;2c", {}},
      {"secondary device attributes, 8-bit CSI", "\x9b>41;380;0c", {}},
      {"XTVERSION reply, 8-bit DCS and ST", "\x90>|xterm(380)\x9ck", {Key('k')}},
      {"XTVERSION reply, DCS and ST as UTF-8", "\xc2\x90>|xterm(380)\xc2\x9ck", {Key('k')}},
      {"8-bit DCS ended by ESC \\", "\x90>|tmux 3.3a\x1b\\k", {Key('k')}},
      {"OSC colour, 8-bit OSC, BEL", std::string("\x9d") + "4;1;rgb:cd/00/00\x07z", {Key('z')}},
      {"OSC colour, OSC and ST as UTF-8",
       std::string("\xc2\x9d") + "11;rgb:0/0/0\xc2\x9cz",
       {Key('z')}},
      {"APC, 8-bit", "\x9fGi=1;OK\x9c", {}},
      {"8-bit SOS and PM", "\x98pqr\x9c\x9estu\x9c", {}},
      {"an unfinished 8-bit CSI", std::string("\x9b") + "1;2", {}},
      {"8-bit CSI alone", "\x9b", {}},
      {"ST alone and controls that begin nothing", "\x9c\x84\xc2\x85\x8ez", {Key('z')}},
      // The key forms stay keys.
      {"Up, 8-bit CSI", std::string("\x9b") + "A", {Scan(scan::kUp)}},
      {"F1, SS3 as UTF-8", "\xc2\x8fP", {Scan(scan::kF1)}},
      // 0x9C inside a character is no terminator: U+00DC is C3 9C.
      {"U+00DC typed", "\xc3\x9c", {Key(0x9a)}},
      {"U+00DC inside an OSC", std::string("\x1b]2;\xc3\x9c") + "5\x07z", {Key('z')}},
      {"an overlong form is nothing", std::string("\xe0\x81\x81\xe0\x82\x9b") + "A", {Key('A')}},
  });
}

// An Esc inside a control string is never the Esc key: with '\\' it is ST, with a key's
// sequence ('[' or 'O') it cut the string off, and with anything else in the same moment it
// is part of the string, which goes on to its terminator.
TEST(InputDecoder, EscInsideAControlStringIsNoKey) {
  RunTable({
      {"Esc and a letter inside an OSC", "\x1b]11;rgb:00\x1bq00/0000\x07z", {Key('z')}},
      {"Esc and a digit inside a DCS", std::string("\x1bP1$r\x1b") + "5m\x1b\\z", {Key('z')}},
      {"Esc and P inside a DCS", "\x1bP1$r\x1bP0m\x1b\\", {}},
      {"Esc and ] inside an OSC", "\x1b]4;1;\x1b]4;2;rgb:0/0/0\x07", {}},
      {"Esc and Space inside an APC", "\x1b_Gi=1\x1b OK\x1b\\y", {Key('y')}},
      {"an OSC cut off by a key's sequence", "\x1b]11;rgb:00\x1b[A", {Scan(scan::kUp)}},
      {"an OSC cut off by Esc and [ alone", "\x1b]11;rgb:00\x1b[", {}},
      {"an OSC cut off by Esc, O and Enter", "\x1b]11;rgb:00\x1bO\r", {Key(key::kEnter)}},
      {"a lone Esc at the end of an OSC", "\x1b]11;rgb:00\x1b", {}},
  });
}

// What cannot be told apart from a reply by its bytes is a reply when more comes in the
// same moment: a digit after ESC P (DECRQSS, XTGETTCAP), anything printable after ESC _
// (kitty's graphics reply begins with a letter). An unfinished reply is dropped when its
// time is up, and nothing stays held.
TEST(InputDecoder, WhatMayBeAReplyStaysOne) {
  RunTable({
      {"DCS begun with a digit", "\x1bP1$r0;1m\x1b\\y", {Key('y')}},
      {"DCS begun with '>'", "\x1bP>|tmux 3.3a\x1b\\", {}},
      {"DCS begun with '!'", "\x1bP!|00000000\x1b\\", {}},
      {"APC begun with a letter", "\x1b_Gi=31;OK\x1b\\", {}},
      {"unfinished DCS", "\x1bP1$r0;1", {}},
      {"unfinished OSC", "\x1b]11;rgb:00", {}},
  });
  InputDecoder d;
  std::vector<InputEvent> out;
  d.feed("\x1b]11;rgb:00", t0, out);
  d.expire(t0 + 1h, out);
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(d.deadline().has_value());
}

// A key whose Esc the multiplexer held arrives as Esc and the key together; the Esc of a
// split sequence keeps the 30 ms it always had to wait for the rest.
TEST(InputDecoder, EscGluedToAnIntroducerWaitsForItsTimeout) {
  InputDecoder d;
  std::vector<InputEvent> out;
  d.feed("\x1bP", t0, out);
  EXPECT_TRUE(out.empty());
  d.expire(t0 + InputDecoder::kEscapeTimeout - 1ms, out);
  EXPECT_TRUE(out.empty());
  d.expire(t0 + InputDecoder::kEscapeTimeout, out);
  EXPECT_EQ(Describe(out), Describe({Key(key::kEsc), Key('P')}));
  EXPECT_FALSE(d.deadline().has_value());
  out.clear();
  d.feed("\x1bO", t0, out);
  d.feed("A", t0 + 10ms, out);
  EXPECT_EQ(Describe(out), Describe({Scan(scan::kUp)}));
}

// What a terminal sends back to queries, and the reports it sends of its own accord, are
// no keystrokes: typed into a screen they would choose, load or save.
TEST(InputDecoder, TerminalRepliesAreNoKeys) {
  RunTable({
      {"primary device attributes", "\x1b[?64;1;2c", {}},
      {"VT100 device attributes", "\x1b[?1;2c", {}},
      {"secondary device attributes", "\x1b[>41;380;0c", {}},
      {"focus in", "\x1b[I", {}},
      {"focus out", "\x1b[O", {}},
      {"empty bracketed paste", "\x1b[200~\x1b[201~", {}},
      {"window size in cells", "\x1b[8;25;80t", {}},
      {"window size in pixels", "\x1b[4;400;640t", {}},
      {"status report", "\x1b[0n", {}},
      {"kitty keyboard flags", "\x1b[?1u", {}},
  });
}

// Replies that look like keys at first sight: a cursor position report like Ctrl+F3 (the
// xterm form of F3 with modifiers is CSI 1 ; m R, and only row 1 is ambiguous); the
// strings of DCS (ESC P), OSC (ESC ]) and APC (ESC _) like Esc, P and text; and a mode
// report with the intermediate byte "$" like rxvt's Shift+key form.
TEST(InputDecoder, TerminalRepliesThatLookLikeKeysAreNoKeys) {
  RunTable({
      {"cursor position report", "\x1b[12;40R", {}},
      {"cursor position report at the last cell", "\x1b[25;80R", {}},
      {"DECRQSS reply", "\x1bP1$r0;1m\x1b\\", {}},
      {"DECRQSS reply, invalid request", "\x1bP0$r\x1b\\", {}},
      {"XTGETTCAP reply (RGB)", "\x1bP1+r524742=38\x1b\\", {}},
      {"XTGETTCAP reply, unknown capability", "\x1bP0+r544E\x1b\\", {}},
      {"XTVERSION reply", "\x1bP>|xterm(380)\x1b\\", {}},
      {"OSC background colour, ST", "\x1b]11;rgb:0000/0000/0000\x1b\\", {}},
      {"OSC foreground colour, BEL", "\x1b]10;rgb:ffff/ffff/ffff\x07", {}},
      {"OSC palette colour, BEL", "\x1b]4;1;rgb:cdcd/0000/0000\x07", {}},
      {"APC reply", "\x1b_Gi=1;OK\x1b\\", {}},
      {"DEC private mode report", "\x1b[?2004;1$y", {}},
      {"ANSI mode report", "\x1b[2;0$y", {}},
  });
}

TEST(InputDecoder, LoneEscWaitsForItsTimeout) {
  InputDecoder d;
  std::vector<InputEvent> out;
  d.feed("\x1b", t0, out);
  EXPECT_TRUE(out.empty());
  ASSERT_TRUE(d.deadline().has_value());
  EXPECT_EQ(*d.deadline(), t0 + InputDecoder::kEscapeTimeout);
  EXPECT_GE(InputDecoder::kEscapeTimeout, 10ms);
  EXPECT_LE(InputDecoder::kEscapeTimeout, 100ms);
  d.expire(t0 + InputDecoder::kEscapeTimeout - 1ms, out);
  EXPECT_TRUE(out.empty());
  d.expire(t0 + InputDecoder::kEscapeTimeout, out);
  EXPECT_EQ(Describe(out), Describe({Key(key::kEsc)}));
  EXPECT_FALSE(d.deadline().has_value());
}

TEST(InputDecoder, SequenceSplitAcrossReadsWithinTheTimeout) {
  InputDecoder d;
  std::vector<InputEvent> out;
  d.feed("\x1b", t0, out);
  d.feed("[1;5", t0 + 5ms, out);
  d.feed("H", t0 + 12ms, out);
  EXPECT_EQ(Describe(out), Describe({Scan(scan::kCtrlHome)}));
}

TEST(InputDecoder, EscTypedBeforeSlowKeysIsAnEsc) {
  InputDecoder d;
  std::vector<InputEvent> out;
  d.feed("\x1b", t0, out);
  d.feed("[B", t0 + 200ms, out);
  EXPECT_EQ(Describe(out), Describe({Key(key::kEsc), Key('['), Key('B')}));
}

TEST(InputDecoder, TerminfoSequencesFillGaps) {
  InputDecoder d(
      {{"\x1b[99~", pc::ExtendedKey(scan::kF1)}, {"\x1bOZ", pc::ExtendedKey(scan::kEnd)}});
  std::vector<InputEvent> out;
  d.feed("\x1b[99~\x1b[98~\x1bOZ\x1b[A", t0, out);
  EXPECT_EQ(Describe(out), Describe({Scan(scan::kF1), Scan(scan::kEnd), Scan(scan::kUp)}));
}

}  // namespace
}  // namespace zz::terminal
