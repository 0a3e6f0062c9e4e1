#include "terminal/input/input_decoder.h"

#include "terminal/cp437/cp437.h"
#include "terminal/input/key_sequences.h"

namespace zz::terminal {

namespace {

constexpr char kEsc = '\x1b';
constexpr pc::KeyStroke kEscKey{27, 0};

bool IsFinal(char c) {
  return c >= 0x40 && c <= 0x7E;
}

// The introducers of control strings after Esc: DCS, OSC, APC, PM, SOS.
bool IntroducesControlString(char c) {
  return c == 'P' || c == ']' || c == '_' || c == '^' || c == 'X';
}

// Whether `next`, right after Esc and an introducer, can go on as a terminal's control
// string rather than as a key typed after Esc and that letter. The replies of DCS (DECRQSS,
// XTGETTCAP, XTVERSION, DECRPTUI) and of OSC (colours) begin with a number or another
// parameter or intermediate byte ('>', '!', '$'), never with a letter or a blank; an APC
// (kitty's graphics reply begins with 'G') may begin with any printable but a blank, and so
// may the PM and SOS strings that nothing sends. A control key, Esc, DEL or a byte above
// ASCII never begins one.
bool ContinuesControlString(char introducer, char next) {
  if (next <= ' ' || next > '~') return false;
  if (introducer == 'P' || introducer == ']') return next <= '?';
  return true;
}

// The parts of a control sequence after its introducer (CSI or SS3): a private leader,
// numeric parameters (-1 where one is left out), whether intermediate bytes came, and the
// final byte.
struct Sequence {
  char leader = 0;
  std::vector<int> parameters;
  bool intermediates = false;
  char final = 0;
};

enum class Split { kComplete, kIncomplete, kBroken };
enum class Introducer { kCsi, kSs3 };

// Splits the sequence whose parameters start at s[from]. kComplete sets `length` to the
// bytes through the final one; kBroken to those before the byte that broke it off, which
// is read anew; kIncomplete means s ends first. SS3 sequences have no leader, colons or
// intermediates. rxvt's Shift forms end in '$' (CSI 2 $), where a mode report goes on to
// its 'y' (CSI ? n ; m $ y); which one it is shows in the next byte, which comes in the same
// moment, so a '$' at the end is incomplete until the time is `settled`.
Split SplitSequence(std::string_view s, std::size_t from, Introducer introducer, bool settled,
                    Sequence& seq, std::size_t& length) {
  const bool csi = introducer == Introducer::kCsi;
  std::size_t i = from;
  if (csi && i < s.size() && s[i] >= '<' && s[i] <= '?') seq.leader = s[i++];
  int current = -1;
  bool anyParameter = false;
  for (;; ++i) {
    if (i >= s.size()) return Split::kIncomplete;
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      current = (current < 0 ? 0 : current) * 10 + (c - '0');
      if (current > 1000000) current = 1000000;
      anyParameter = true;
    } else if (c == ';' || (csi && c == ':')) {
      seq.parameters.push_back(current);
      current = -1;
      anyParameter = true;
    } else if (csi && c == '$') {
      if (i + 1 >= s.size() && !settled) return Split::kIncomplete;
      if (i + 1 < s.size() && s[i + 1] == 'y') {
        seq.intermediates = true;
        seq.final = 'y';
        ++i;
      } else {
        seq.final = c;
      }
      break;
    } else if (csi && c >= 0x20 && c <= 0x3F) {
      seq.intermediates = true;
    } else if (IsFinal(c)) {
      seq.final = c;
      break;
    } else {
      length = i;
      return Split::kBroken;
    }
  }
  if (anyParameter) seq.parameters.push_back(current);
  length = i + 1;
  return Split::kComplete;
}

void AddKey(std::optional<pc::KeyStroke> key, std::vector<InputEvent>& out) {
  if (key) out.push_back(KeyEvent(*key));
}

// SGR mouse report: CSI < button ; column ; row M (press or motion) or m (release).
void AddSgrMouse(const std::vector<int>& p, char final, std::vector<InputEvent>& out) {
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
  // Bytes held from before are joined by the new ones where they are kept; otherwise the
  // new ones are read where they lie.
  const bool joined = !held_.empty();
  if (joined) held_.append(bytes);
  const std::string_view s = joined ? std::string_view(held_) : bytes;
  std::size_t i = 0;
  while (i < s.size()) {
    const auto byte = static_cast<std::uint8_t>(s[i]);
    std::size_t length = 1;
    Parse result = Parse::kDone;
    if (byte == 0x1B) {
      result = parseEscape(s.substr(i), length, out);
    } else if (byte >= 0x80) {
      result = parseUtf8(s.substr(i), length, out);
    } else {
      AddKey(KeyOfByte(byte), out);
    }
    if (result == Parse::kNeedMore) {
      if (joined) {
        held_.erase(0, i);
      } else {
        held_.assign(s.substr(i));
      }
      heldSince_ = now;
      return;
    }
    i += length;
  }
  held_.clear();
}

void InputDecoder::expire(Clock::time_point now, std::vector<InputEvent>& out) {
  if (held_.empty() || now < heldSince_ + kEscapeTimeout) return;
  // An Esc that nothing followed is the key. So is an Esc followed only by '[', 'O' or a
  // control string's introducer: a multiplexer passes Esc glued to the key typed after it,
  // and a terminal sends the whole of a sequence in one moment. The start of anything
  // longer is dropped, since what came of it may be the half of a reply.
  if (held_.size() <= 2 && held_[0] == kEsc) {
    out.push_back(KeyEvent(kEscKey));
    if (held_.size() == 2) AddKey(KeyOfByte(static_cast<std::uint8_t>(held_[1])), out);
  } else if (held_.starts_with("\x1b[") && held_.ends_with('$')) {
    settling_ = true;
    std::size_t length = 0;
    parseCsi(held_, length, out);
    settling_ = false;
  }
  held_.clear();
}

std::optional<InputDecoder::Clock::time_point> InputDecoder::deadline() const {
  if (held_.empty()) return std::nullopt;
  return heldSince_ + kEscapeTimeout;
}

InputDecoder::Parse InputDecoder::parseEscape(std::string_view s, std::size_t& length,
                                              std::vector<InputEvent>& out) {
  if (s.size() < 2) return Parse::kNeedMore;
  const char c = s[1];
  if (c == '[') return parseCsi(s, length, out);
  if (c == 'O') return parseSs3(s, length, out);
  // An introducer alone may be the start of a reply; what follows it in the same moment
  // tells (see expire() for when nothing does).
  if (IntroducesControlString(c)) {
    if (s.size() < 3) return Parse::kNeedMore;
    if (ContinuesControlString(c, s[2])) return parseControlString(s, length);
  }
  // Esc followed by a byte that begins no sequence: no screen gives Alt a meaning, and
  // tmux and GNU screen pass an Esc glued to the next key (ESC y, ESC ESC O C), so it is
  // Esc, and the byte after it is read anew as whatever it begins.
  length = 1;
  out.push_back(KeyEvent(kEscKey));
  return Parse::kDone;
}

InputDecoder::Parse InputDecoder::parseCsi(std::string_view s, std::size_t& length,
                                           std::vector<InputEvent>& out) {
  if (s.size() < 3) return Parse::kNeedMore;
  if (s[2] == '[') {  // the Linux console's F1 to F5
    if (s.size() < 4) return Parse::kNeedMore;
    length = 4;
    AddKey(KeyOfLinuxFunction(s[3]), out);
    return Parse::kDone;
  }
  Sequence seq;
  const Split split = SplitSequence(s, 2, Introducer::kCsi, settling_, seq, length);
  if (split == Split::kIncomplete) return Parse::kNeedMore;
  // Broken off: what came so far is dropped; sequences with intermediates (a mode report
  // among them) are no keys.
  if (split == Split::kBroken || seq.intermediates) return Parse::kDone;
  if (seq.leader == '<' && (seq.final == 'M' || seq.final == 'm')) {
    AddSgrMouse(seq.parameters, seq.final, out);
    return Parse::kDone;
  }
  if (seq.leader == 0 && seq.final == 'M' && seq.parameters.empty())
    return parseX10Mouse(s, length, out);
  if (auto key = KeyOfCsi({seq.leader, seq.parameters, seq.final})) {
    out.push_back(KeyEvent(*key));
  } else {
    addExtra(s.substr(0, length), out);
  }
  return Parse::kDone;
}

InputDecoder::Parse InputDecoder::parseSs3(std::string_view s, std::size_t& length,
                                           std::vector<InputEvent>& out) {
  Sequence seq;
  const Split split = SplitSequence(s, 2, Introducer::kSs3, settling_, seq, length);
  if (split == Split::kIncomplete) return Parse::kNeedMore;
  if (split == Split::kBroken) return Parse::kDone;
  if (auto key = KeyOfSs3(seq.parameters, seq.final)) {
    out.push_back(KeyEvent(*key));
  } else {
    addExtra(s.substr(0, length), out);
  }
  return Parse::kDone;
}

InputDecoder::Parse InputDecoder::parseControlString(std::string_view s, std::size_t& length) {
  const bool osc = s[1] == ']';
  for (std::size_t i = 2; i < s.size(); ++i) {
    if (s[i] == kEsc && i + 1 < s.size() && s[i + 1] == '\\') {
      length = i + 2;
      return Parse::kDone;
    }
    if (osc && s[i] == '\a') {
      length = i + 1;
      return Parse::kDone;
    }
    // rxvt-unicode ends its colour reports with a lone Esc, which the next reply's Esc
    // follows: that Esc is the terminator.
    if (s[i] == kEsc && i + 1 < s.size() && s[i + 1] == kEsc) {
      length = i + 1;
      return Parse::kDone;
    }
    // Esc and anything else but the terminator's backslash: the string was cut off there.
    if (s[i] == kEsc && i + 1 < s.size()) {
      length = i;
      return Parse::kDone;
    }
  }
  if (s.size() > kLongestControlString) {
    length = s.size();
    return Parse::kDone;
  }
  return Parse::kNeedMore;
}

// The old mouse report of terminals without the SGR form: CSI M and three bytes, each
// 32 more than its value; a release names no button.
InputDecoder::Parse InputDecoder::parseX10Mouse(std::string_view s, std::size_t& length,
                                                std::vector<InputEvent>& out) {
  if (s.size() < length + 3) return Parse::kNeedMore;
  const int code = static_cast<std::uint8_t>(s[length]) - 32;
  MouseReport r;
  r.column = static_cast<std::uint8_t>(s[length + 1]) - 32;
  r.row = static_cast<std::uint8_t>(s[length + 2]) - 32;
  length += 3;
  if (code < 0 || (code & 128) != 0 || r.column < 1 || r.row < 1) return Parse::kDone;
  const auto button = static_cast<std::uint8_t>(code & 3);
  if ((code & 64) != 0) {
    if (button > 1) return Parse::kDone;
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
  return Parse::kDone;
}

InputDecoder::Parse InputDecoder::parseUtf8(std::string_view s, std::size_t& length,
                                            std::vector<InputEvent>& out) {
  const auto lead = static_cast<std::uint8_t>(s[0]);
  std::size_t n = 0;
  char32_t c = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
    c = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    c = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    c = lead & 0x07u;
  } else {
    length = 1;  // not the start of a character
    return Parse::kDone;
  }
  for (std::size_t k = 1; k < n; ++k) {
    if (k >= s.size()) return Parse::kNeedMore;
    const auto next = static_cast<std::uint8_t>(s[k]);
    if ((next & 0xC0) != 0x80) {
      length = k;  // cut short: drop it, read the interrupting byte anew
      return Parse::kDone;
    }
    c = (c << 6) | (next & 0x3Fu);
  }
  length = n;
  if (auto byte = Cp437FromUnicode(c)) out.push_back(KeyEvent(pc::OrdinaryKey(*byte)));
  return Parse::kDone;
}

void InputDecoder::addExtra(std::string_view sequence, std::vector<InputEvent>& out) const {
  if (auto hit = extraKeys_.find(std::string(sequence)); hit != extraKeys_.end())
    out.push_back(KeyEvent(hit->second));
}

}  // namespace zz::terminal
