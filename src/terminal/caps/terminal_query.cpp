#include "terminal/caps/terminal_query.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <vector>

namespace zz::terminal {

namespace {

// The repeat probes: a glyph at the start of a row, repeated four times, and the cursor's
// position asked for. A terminal that repeats reports column 6; one that swallows REP
// column 2, and one that prints the sequence's final byte, its count or its bracket as
// text reports 3, 4 or 5. The rows are not the first, so that a report is never taken
// for F3 with modifiers (CSI 1 ; m R).
constexpr std::string_view kRepeatAscii = "\x1b[2;1Hx\x1b[4b\x1b[6n";
constexpr std::string_view kRepeatLineDrawing = "\x1b[3;1H\xe2\x94\x80\x1b[4b\x1b[6n";  // U+2500
constexpr std::string_view kRepeatedAscii = "\x1b[2;6R";
constexpr std::string_view kRepeatedLineDrawing = "\x1b[3;6R";

}  // namespace

std::string StartupQuery(bool askColour, bool unicode) {
  std::string query;
  if (askColour) {
    query += "\x1b[48;2;1;2;3m\x1bP$qm\x1b\\\x1b[0m";
    // Ended by BEL, which every terminal of the family takes and answers in kind;
    // rxvt-unicode answers ESC \ with a lone Esc.
    for (int n = 0; n < 16; ++n) query += "\x1b]4;" + std::to_string(n) + ";?\a";
  }
  query += "\x1b[?2026$p";
  query += kRepeatAscii;
  if (unicode) query += kRepeatLineDrawing;
  query += "\x1b[c";
  return query;
}

bool AnswersDirectColour(std::string_view replies) {
  // ESC P 1 $ r <pen> m ESC \, the pen with 48:2::1:2:3, 48:2:1:2:3 or 48;2;1;2;3.
  for (std::size_t at = replies.find("\x1bP1$r"); at != std::string_view::npos;
       at = replies.find("\x1bP1$r", at + 1)) {
    const std::size_t end = replies.find("\x1b\\", at);
    if (end == std::string_view::npos) return false;
    const std::string_view pen = replies.substr(at + 5, end - at - 5);
    std::vector<std::string_view> numbers;
    std::size_t from = 0;
    for (std::size_t i = 0; i <= pen.size(); ++i) {
      if (i == pen.size() || pen[i] == ';' || pen[i] == ':' || pen[i] == 'm') {
        numbers.push_back(pen.substr(from, i - from));
        from = i + 1;
      }
    }
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      if (numbers[i] != "48") continue;
      // What follows 48, empty fields (a colour space left out) aside.
      std::vector<std::string_view> rest;
      for (std::size_t k = i + 1; k < numbers.size() && rest.size() < 4; ++k) {
        if (!numbers[k].empty()) rest.push_back(numbers[k]);
      }
      if (rest.size() == 4 && rest[0] == "2" && rest[1] == "1" && rest[2] == "2" && rest[3] == "3")
        return true;
    }
  }
  return false;
}

namespace {

// A colour as a report spells it (rgb:rrrr/gggg/bbbb, #rrggbb and the like): nothing that
// could end or change the code it is sent back in.
bool IsColourName(std::string_view colour) {
  if (colour.empty() || colour.size() > 40) return false;
  for (const char c : colour) {
    const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!plain && c != ':' && c != '/' && c != '#' && c != '.') return false;
  }
  return true;
}

}  // namespace

std::string OwnPaletteCodes(std::string_view replies) {
  // ESC ] 4 ; n ; colour, ended by BEL, ESC \ or rxvt-unicode's lone Esc. A colour reported
  // twice is given back once, as first reported.
  std::array<std::string_view, 16> reported{};
  constexpr std::string_view kReport = "\x1b]4;";
  for (std::size_t at = replies.find(kReport); at != std::string_view::npos;
       at = replies.find(kReport, at + 1)) {
    const std::size_t end = replies.find_first_of("\x1b\a", at + 1);
    if (end == std::string_view::npos) break;
    const std::string_view body = replies.substr(at + kReport.size(), end - at - kReport.size());
    const std::size_t semi = body.find(';');
    if (semi == std::string_view::npos || semi == 0 || semi > 2) continue;
    int n = 0;
    for (const char c : body.substr(0, semi)) n = c >= '0' && c <= '9' ? n * 10 + (c - '0') : 99;
    const std::string_view colour = body.substr(semi + 1);
    if (n > 15 || !IsColourName(colour)) continue;
    if (reported[static_cast<std::size_t>(n)].empty())
      reported[static_cast<std::size_t>(n)] = colour;
  }
  // The colours it did not report go back to the terminal's settings (OSC 104 ; n ...);
  // those it reported are set again as they were, which keeps what a theme set at run time.
  std::string reset;
  std::string codes;
  for (std::size_t n = 0; n < reported.size(); ++n) {
    if (reported[n].empty()) {
      reset += ";" + std::to_string(n);
    } else {
      codes += "\x1b]4;" + std::to_string(n) + ";" + std::string(reported[n]) + "\a";
    }
  }
  if (codes.empty()) return codes;
  if (!reset.empty()) codes.insert(0, "\x1b]104" + reset + "\a");
  return codes;
}

bool AnswersSynchronizedOutput(std::string_view replies) {
  // ESC [ ? 2026 ; n $ y: 1 set, 2 reset, 3 always set; 0 unknown, 4 always reset.
  constexpr std::string_view kReport = "\x1b[?2026;";
  for (std::size_t at = replies.find(kReport); at != std::string_view::npos;
       at = replies.find(kReport, at + 1)) {
    const std::string_view rest = replies.substr(at + kReport.size());
    if (rest.size() >= 3 && rest[0] >= '1' && rest[0] <= '3' && rest.substr(1, 2) == "$y")
      return true;
  }
  return false;
}

bool AnswersRepeat(std::string_view replies) {
  return replies.find(kRepeatedAscii) != std::string_view::npos;
}

bool AnswersRepeatOfLineDrawing(std::string_view replies) {
  return replies.find(kRepeatedLineDrawing) != std::string_view::npos;
}

bool HoldsDeviceAttributes(std::string_view replies) {
  for (std::size_t at = replies.find("\x1b[?"); at != std::string_view::npos;
       at = replies.find("\x1b[?", at + 1)) {
    std::size_t i = at + 3;
    while (i < replies.size() && ((replies[i] >= '0' && replies[i] <= '9') || replies[i] == ';'))
      ++i;
    if (i < replies.size() && replies[i] == 'c') return true;
  }
  return false;
}

std::string AskTerminal(Tty& tty, SignalEvents& signals, std::string_view query) {
  std::string replies;
  if (!tty.writeAll(query)) return replies;
  const auto until = std::chrono::steady_clock::now() + kQueryTimeout;
  while (!HoldsDeviceAttributes(replies)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    std::array<pollfd, 2> fds{};
    fds[0] = {tty.in(), POLLIN, 0};
    fds[1] = {signals.fd(), POLLIN, 0};
    const int ready = poll(fds.data(), fds.size(), static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    if (fds[1].revents != 0 && signals.endRequest()) break;
    if (fds[0].revents == 0) continue;
    std::array<char, 512> buffer{};
    const ssize_t n = read(tty.in(), buffer.data(), buffer.size());
    if (n <= 0) break;
    replies.append(buffer.data(), static_cast<std::size_t>(n));
  }
  return replies;
}

}  // namespace zz::terminal
