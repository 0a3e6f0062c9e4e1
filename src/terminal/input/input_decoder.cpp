#include "terminal/input/input_decoder.h"

#include "terminal/cp437/cp437.h"
#include "terminal/input/key_sequences.h"

namespace zz::terminal {

namespace {

// The byte that begins every sequence; alone, it is the Esc key.
constexpr std::uint8_t kEscapeByte = 0x1B;
constexpr std::uint8_t kBel = 0x07;
constexpr pc::KeyStroke kEscKey = pc::OrdinaryKey(pc::key::kEsc);

// The C1 controls that begin something (as 8-bit bytes or code points).
constexpr char32_t kC1Dcs = 0x90;
constexpr char32_t kC1Sos = 0x98;
constexpr char32_t kC1Csi = 0x9B;
constexpr char32_t kC1St = 0x9C;
constexpr char32_t kC1Osc = 0x9D;
constexpr char32_t kC1Pm = 0x9E;
constexpr char32_t kC1Apc = 0x9F;
constexpr char32_t kC1Ss3 = 0x8F;

bool IsC1(char32_t c) {
  return c >= 0x80 && c <= 0x9F;
}

bool IsContinuation(std::uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

// The length of the UTF-8 character a byte begins; 0 for a byte that begins none.
int Utf8Length(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The introducers of control strings after Esc: DCS, OSC, APC, PM, SOS.
bool IntroducesControlString(std::uint8_t c) {
  return c == 'P' || c == ']' || c == '_' || c == '^' || c == 'X';
}

// Whether `next`, right after Esc and an introducer, can go on as a terminal's control
// string rather than as a key typed after Esc and that letter. The replies of DCS (DECRQSS,
// XTGETTCAP, XTVERSION, DECRPTUI) and of OSC (colours) begin with a number or another
// parameter or intermediate byte ('>', '!', '$'), never with a letter or a blank; an APC
// (kitty's graphics reply begins with 'G') may begin with any printable but a blank, and so
// may the PM and SOS strings that nothing sends. A control key, Esc, DEL or a byte above
// ASCII never begins one.
bool ContinuesControlString(char introducer, std::uint8_t next) {
  if (next <= ' ' || next > '~') return false;
  if (introducer == 'P' || introducer == ']') return next <= '?';
  return true;
}

void AddKey(std::optional<pc::KeyStroke> key, std::vector<InputEvent>& out) {
  if (key) out.push_back(KeyEvent(*key));
}

// SGR mouse report: CSI < button ; column ; row M (press or motion) or m (release).
void AddSgrMouse(std::span<const int> p, char final, std::vector<InputEvent>& out) {
  if (p.size() < 3 || p[0] < 0 || p[1] < 1 || p[2] < 1) return;
  const int code = p[0];
  if ((code & 128) != 0) return;  // extra buttons
  MouseReport r;
  r.button = static_cast<std::uint8_t>(code & 3);
  r.column = p[1];
  r.row = p[2];
  if ((code & 64) != 0) {
    // The wheel: a notch up or down is reported as a press; sideways is not used.
    if (final != 'M' || r.button > 1) return;
    r.action = r.button == 0 ? MouseReport::Action::kWheelUp : MouseReport::Action::kWheelDown;
    r.button = MouseReport::kNone;
  } else if ((code & 32) != 0 || (r.button == MouseReport::kNone && final == 'M')) {
    // A report of no button pressed is motion, with or without the motion bit: urxvt
    // leaves the bit out until the first click.
    r.action = MouseReport::Action::kMotion;
  } else if (r.button == MouseReport::kNone) {
    return;
  } else {
    r.action = final == 'M' ? MouseReport::Action::kPress : MouseReport::Action::kRelease;
  }
  out.push_back(MouseEvent(r));
}

}  // namespace

void InputDecoder::feed(std::string_view bytes, Clock::time_point now,
                        std::vector<InputEvent>& out) {
  expire(now, out);
  if (bytes.empty()) return;
  for (const char c : bytes) step(static_cast<std::uint8_t>(c), out);
  since_ = now;
}

void InputDecoder::expire(Clock::time_point now, std::vector<InputEvent>& out) {
  for (auto due = deadline(); due && now >= *due; due = deadline()) {
    const State was = state_;
    state_ = State::kGround;
    switch (was) {
      case State::kEsc:
        out.push_back(KeyEvent(kEscKey));
        break;
      case State::kIntroducer:
        typeEscAnd(introducer_, out);
        break;
      case State::kSequence:
        // Esc and '[' or 'O' alone are those keys: a multiplexer passes Esc glued to the key
        // typed after it. rxvt's Shift forms end in a '$' that nothing followed. Anything
        // else unfinished is dropped whole: it may be the start of a reply.
        if (sequence_.empty() && typedIfAlone_) {
          typeEscAnd(sequence_.kind() == ControlSequence::Kind::kCsi ? '[' : 'O', out);
        } else if (sequence_.awaitsDollar()) {
          sequence_.endAtDollar();
          endSequence(out);
        }
        break;
      case State::kStringEsc:
        // No byte came with the Esc: it was the string's terminator (rxvt-unicode ends its
        // colour reports with a lone Esc), unless the rest of an ST comes late.
        state_ = State::kStringEnded;
        break;
      default:
        break;  // dropped whole
    }
  }
}

std::optional<InputDecoder::Clock::time_point> InputDecoder::deadline() const {
  switch (state_) {
    case State::kGround:
      return std::nullopt;
    case State::kEsc:
    case State::kIntroducer:
      return since_ + escapeTimeout();
    case State::kStringEsc:
      return since_ + kEscapeTimeout;
    case State::kSequence:
      if (sequence_.empty() && typedIfAlone_) return since_ + escapeTimeout();
      if (sequence_.awaitsDollar()) return since_ + kEscapeTimeout;
      return since_ + kSequenceTimeout;
    case State::kStringEnded:  // measured from the Esc, which is where since_ stays
    default:
      return since_ + kSequenceTimeout;
  }
}

InputDecoder::Clock::duration InputDecoder::escapeTimeout() const {
  if (repliesUntil_ && since_ < *repliesUntil_) return kSequenceTimeout;
  return kEscapeTimeout;
}

void InputDecoder::step(std::uint8_t byte, std::vector<InputEvent>& out) {
  switch (state_) {
    case State::kGround:
      stepGround(byte, out);
      return;
    case State::kEsc:
      if (byte == '[' || byte == 'O') {
        beginSequence(byte == '[' ? ControlSequence::Kind::kCsi : ControlSequence::Kind::kSs3,
                      true);
      } else if (IntroducesControlString(byte)) {
        // An introducer alone may be the start of a reply; the byte after it tells.
        state_ = State::kIntroducer;
        introducer_ = static_cast<char>(byte);
      } else {
        // Esc followed by a byte that begins no sequence: no screen gives Alt a meaning, and
        // tmux and GNU screen pass an Esc glued to the next key (ESC y, ESC ESC O C), so it
        // is Esc, and the byte after it is read anew as whatever it begins.
        out.push_back(KeyEvent(kEscKey));
        state_ = State::kGround;
        stepGround(byte, out);
      }
      return;
    case State::kIntroducer:
      if (ContinuesControlString(introducer_, byte)) {
        beginString(introducer_ == ']');
      } else {
        typeEscAnd(introducer_, out);
        state_ = State::kGround;
        stepGround(byte, out);
      }
      return;
    case State::kSequence:
      stepSequence(byte, out);
      return;
    case State::kLinuxFunction:
      state_ = State::kGround;
      AddKey(KeyOfLinuxFunction(static_cast<char>(byte)), out);
      return;
    case State::kX10Mouse:
      x10_[x10Count_++] = byte;
      if (x10Count_ == 3) endX10Mouse(out);
      return;
    case State::kUtf8:
      if (!IsContinuation(byte)) {
        // Cut short: drop it, read the interrupting byte anew.
        state_ = State::kGround;
        stepGround(byte, out);
        return;
      }
      utf8_ = (utf8_ << 6) | (byte & 0x3Fu);
      if (--utf8Missing_ == 0) endUtf8(out);
      return;
    case State::kString:
      stepString(byte);
      return;
    case State::kStringEsc:
      stepStringEsc(byte);
      return;
    case State::kStringEnded:
      state_ = State::kGround;
      if (byte != '\\') stepGround(byte, out);
      return;
  }
}

void InputDecoder::stepGround(std::uint8_t byte, std::vector<InputEvent>& out) {
  if (byte == kEscapeByte) {
    state_ = State::kEsc;
  } else if (byte < 0x80) {
    AddKey(KeyOfByte(byte), out);
  } else if (IsC1(byte)) {
    control(byte);  // never the continuation of a character here
  } else if (const int length = Utf8Length(byte); length > 0) {
    state_ = State::kUtf8;
    utf8_ = byte & (0x7Fu >> length);
    utf8Length_ = length;
    utf8Missing_ = length - 1;
  }
  // Other bytes begin no character: dropped.
}

void InputDecoder::stepSequence(std::uint8_t byte, std::vector<InputEvent>& out) {
  if (sequence_.empty() && sequence_.kind() == ControlSequence::Kind::kCsi && byte == '[') {
    state_ = State::kLinuxFunction;  // the Linux console's F1 to F5: ESC [ [ A to E
    return;
  }
  const bool alone = sequence_.empty() && typedIfAlone_;
  switch (sequence_.add(static_cast<char>(byte))) {
    case ControlSequence::Step::kMore:
      return;
    case ControlSequence::Step::kFinal:
      endSequence(out);
      return;
    case ControlSequence::Step::kEndedBefore:
      endSequence(out);
      break;
    case ControlSequence::Step::kBroken:
      // Esc and the introducer before a byte that begins no sequence are those keys; a
      // sequence broken off later is dropped, what came so far with it.
      state_ = State::kGround;
      if (alone) typeEscAnd(sequence_.kind() == ControlSequence::Kind::kCsi ? '[' : 'O', out);
      break;
  }
  // The byte that ended the sequence without belonging to it is read anew.
  if (state_ == State::kGround) stepGround(byte, out);
}

// A control string is a terminal's reply, never keys, and nothing in the program reads a
// reply's body after the start-up query: only its end is looked for. It ends at ST (ESC \,
// the 8-bit 0x9C or U+009C), at BEL for an OSC, and at an Esc that another Esc or a key's
// sequence follows (see stepStringEsc).
void InputDecoder::stepString(std::uint8_t byte) {
  if (bodyUtf8Missing_ > 0) {
    if (IsContinuation(byte)) {
      --bodyUtf8Missing_;
      if (bodyC1_ && byte == kC1St) state_ = State::kGround;
      bodyC1_ = false;
      return;
    }
    bodyUtf8Missing_ = 0;
    bodyC1_ = false;
  }
  if ((osc_ && byte == kBel) || byte == kC1St) {
    state_ = State::kGround;
  } else if (byte == kEscapeByte) {
    state_ = State::kStringEsc;
  } else if (const int length = Utf8Length(byte); length > 0) {
    bodyUtf8Missing_ = length - 1;
    bodyC1_ = byte == 0xC2;
  }
}

// An Esc inside a control string is never the Esc key. With '\' it is ST. Followed by
// another Esc, it ended the string: rxvt-unicode ends its colour reports with a lone Esc,
// which the next reply's Esc follows. Followed by '[' or 'O', the string was cut off by a
// key's sequence, which is read as one. Followed in the same moment by anything else, it is
// part of the string, which goes on; alone, it ended the string (see expire()).
void InputDecoder::stepStringEsc(std::uint8_t byte) {
  if (byte == '\\') {
    state_ = State::kGround;
  } else if (byte == kEscapeByte) {
    state_ = State::kEsc;
  } else if (byte == '[' || byte == 'O') {
    beginSequence(byte == '[' ? ControlSequence::Kind::kCsi : ControlSequence::Kind::kSs3, false);
  } else {
    state_ = State::kString;
    stepString(byte);
  }
}

void InputDecoder::control(char32_t c) {
  switch (c) {
    case kC1Csi:
      beginSequence(ControlSequence::Kind::kCsi, false);
      break;
    case kC1Ss3:
      beginSequence(ControlSequence::Kind::kSs3, false);
      break;
    case kC1Dcs:
    case kC1Sos:
    case kC1Pm:
    case kC1Apc:
    case kC1Osc:
      beginString(c == kC1Osc);
      break;
    default:
      break;  // ST without a string, and the controls that begin nothing: no keys
  }
}

void InputDecoder::beginSequence(ControlSequence::Kind kind, bool typedIfAlone) {
  state_ = State::kSequence;
  typedIfAlone_ = typedIfAlone;
  sequence_.begin(kind);
}

void InputDecoder::beginString(bool osc) {
  state_ = State::kString;
  osc_ = osc;
  bodyUtf8Missing_ = 0;
  bodyC1_ = false;
}

// A complete sequence. Sequences with intermediates (a mode report among them), and those
// longer than any key, are no keys.
void InputDecoder::endSequence(std::vector<InputEvent>& out) {
  state_ = State::kGround;
  const ControlSequence& seq = sequence_;
  if (seq.kind() == ControlSequence::Kind::kCsi && seq.leader() == '?' && seq.final() == 'c')
    repliesUntil_.reset();  // the device attributes: the last answer has come
  if (seq.intermediates() || seq.overlong()) return;
  if (seq.kind() == ControlSequence::Kind::kSs3) {
    if (auto key = KeyOfSs3(seq.parameters(), seq.final())) {
      out.push_back(KeyEvent(*key));
    } else {
      addExtra("\x1bO", out);
    }
    return;
  }
  if (seq.leader() == '<' && (seq.final() == 'M' || seq.final() == 'm')) {
    AddSgrMouse(seq.parameters(), seq.final(), out);
    return;
  }
  if (seq.leader() == 0 && seq.final() == 'M' && seq.parameters().empty()) {
    state_ = State::kX10Mouse;
    x10Count_ = 0;
    return;
  }
  if (auto key = KeyOfCsi({seq.leader(), seq.parameters(), seq.final()})) {
    out.push_back(KeyEvent(*key));
  } else {
    addExtra("\x1b[", out);
  }
}

// The old mouse report of terminals without the SGR form: CSI M and three bytes, each
// 32 more than its value; a release names no button.
void InputDecoder::endX10Mouse(std::vector<InputEvent>& out) {
  state_ = State::kGround;
  const int code = x10_[0] - 32;
  MouseReport r;
  r.column = x10_[1] - 32;
  r.row = x10_[2] - 32;
  if (code < 0 || (code & 128) != 0 || r.column < 1 || r.row < 1) return;
  const auto button = static_cast<std::uint8_t>(code & 3);
  if ((code & 64) != 0) {
    if (button > 1) return;
    r.action = button == 0 ? MouseReport::Action::kWheelUp : MouseReport::Action::kWheelDown;
  } else if ((code & 32) != 0) {
    r.action = MouseReport::Action::kMotion;
    r.button = button;
  } else if (button == MouseReport::kNone) {
    r.action = MouseReport::Action::kRelease;
    r.button = x10Button_;
  } else {
    r.action = MouseReport::Action::kPress;
    r.button = x10Button_ = button;
  }
  out.push_back(MouseEvent(r));
}

// A whole UTF-8 character: a C1 control (U+0080 to U+009F) as the 8-bit byte would be; a
// character of the code page as its key; an overlong form, a surrogate or a character
// outside the code page nothing.
void InputDecoder::endUtf8(std::vector<InputEvent>& out) {
  state_ = State::kGround;
  const char32_t c = utf8_;
  if ((utf8Length_ == 3 && c < 0x800) || (utf8Length_ == 4 && c < 0x10000) ||
      (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
    return;
  if (IsC1(c)) {
    control(c);
  } else if (auto byte = Cp437FromUnicode(c)) {
    out.push_back(KeyEvent(pc::OrdinaryKey(*byte)));
  }
}

void InputDecoder::typeEscAnd(char introducer, std::vector<InputEvent>& out) const {
  out.push_back(KeyEvent(kEscKey));
  AddKey(KeyOfByte(static_cast<std::uint8_t>(introducer)), out);
}

void InputDecoder::addExtra(std::string_view introducer, std::vector<InputEvent>& out) const {
  if (extraKeys_.empty()) return;
  std::string sequence(introducer);
  sequence += sequence_.text();
  if (auto hit = extraKeys_.find(sequence); hit != extraKeys_.end())
    out.push_back(KeyEvent(hit->second));
}

}  // namespace zz::terminal
