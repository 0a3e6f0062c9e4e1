#include "terminal/input_decoder.h"

#include "terminal/cp437.h"
#include "terminal/key_sequences.h"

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
  const std::string joined = held_ + std::string(bytes);
  held_.clear();
  const std::string_view s = joined;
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
      held_ = std::string(s.substr(i));
      heldSince_ = now;
      return;
    }
    i += length;
  }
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
  std::size_t i = 2;
  if (i >= s.size()) return Parse::kNeedMore;
  if (s[i] == '[') {  // the Linux console's F1 to F5
    if (s.size() < 4) return Parse::kNeedMore;
    length = 4;
    AddKey(KeyOfLinuxFunction(s[3]), out);
    return Parse::kDone;
  }
  char leader = 0;
  if (s[i] >= '<' && s[i] <= '?') leader = s[i++];
  std::vector<int> parameters;
  int current = -1;
  bool anyParameter = false;
  bool intermediates = false;
  char final = 0;
  for (;; ++i) {
    if (i >= s.size()) return Parse::kNeedMore;
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      current = (current < 0 ? 0 : current) * 10 + (c - '0');
      if (current > 1000000) current = 1000000;
      anyParameter = true;
    } else if (c == ';' || c == ':') {
      parameters.push_back(current);
      current = -1;
      anyParameter = true;
    } else if (c == '$') {
      // rxvt's Shift form ends here; a mode report (CSI ? n ; m $ y) goes on to its y.
      // Which one it is shows in the next byte, which comes in the same moment; once
      // the time is up without one, it was the key.
      if (i + 1 >= s.size() && !settling_) return Parse::kNeedMore;
      if (i + 1 < s.size() && s[i + 1] == 'y') {
        length = i + 2;
        return Parse::kDone;
      }
      final = c;
      break;
    } else if (c >= 0x20 && c <= 0x3F) {
      intermediates = true;
    } else if (IsFinal(c)) {
      final = c;
      break;
    } else {
      length = i;  // broken off: drop what came so far, the interrupting byte is read anew
      return Parse::kDone;
    }
  }
  if (anyParameter) parameters.push_back(current);
  length = i + 1;
  if (intermediates) return Parse::kDone;
  if (leader == '<' && (final == 'M' || final == 'm')) {
    AddSgrMouse(parameters, final, out);
    return Parse::kDone;
  }
  if (leader == 0 && final == 'M' && parameters.empty()) return parseX10Mouse(s, length, out);
  if (auto key = KeyOfCsi({leader, parameters, final})) {
    out.push_back(KeyEvent(*key));
  } else {
    addExtra(s.substr(0, length), out);
  }
  return Parse::kDone;
}

InputDecoder::Parse InputDecoder::parseSs3(std::string_view s, std::size_t& length,
                                           std::vector<InputEvent>& out) {
  std::vector<int> parameters;
  int current = -1;
  bool anyParameter = false;
  for (std::size_t i = 2;; ++i) {
    if (i >= s.size()) return Parse::kNeedMore;
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      current = (current < 0 ? 0 : current) * 10 + (c - '0');
      if (current > 1000000) current = 1000000;
      anyParameter = true;
    } else if (c == ';') {
      parameters.push_back(current);
      current = -1;
      anyParameter = true;
    } else if (IsFinal(c)) {
      if (anyParameter) parameters.push_back(current);
      length = i + 1;
      if (auto key = KeyOfSs3(parameters, c)) {
        out.push_back(KeyEvent(*key));
      } else {
        addExtra(s.substr(0, length), out);
      }
      return Parse::kDone;
    } else {
      length = i;
      return Parse::kDone;
    }
  }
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
