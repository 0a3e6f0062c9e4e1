// Reading the terminal's facts from the environment, its terminfo entry and the device.
// term.h defines many short macros, so this file keeps to few names of its own.
#include <langinfo.h>
#include <linux/kd.h>
#include <sys/ioctl.h>

#include <array>
#include <clocale>
#include <cstdlib>
#include <string>
#include <utility>

#include "terminal/caps/terminal_probe.h"
#include "terminal/input/key_sequences.h"

#include <curses.h>
#include <term.h>

namespace zz::terminal {

namespace {

// Unset and empty come out alike as an empty string; where mere presence counts, as for TMUX and
// STY, the callers use getenv directly.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Reads the entry that setupterm made current, so it may only be called between setupterm and
// del_curterm. The pointer belongs to that entry; a caller that keeps the text must copy it.
const char* StringCapability(const char* name) {
  const char* value = tigetstr(name);
  // tigetstr's answer for a name that is no string capability is (char*)-1.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return nullptr;
  return value;
}

bool FlagCapability(const char* name) {
  // tigetflag gives 0 for an absent flag but -1 for a name that is no boolean capability, so a
  // plain truth test would take -1 for a yes.
  return tigetflag(name) > 0;
}

std::string StringOr(const char* name) {
  const char* value = StringCapability(name);
  return value != nullptr ? value : "";
}

// The locale's character set, read once; the program itself keeps the C locale, in
// which its bytes are bytes.
bool LocaleIsUtf8() {
  const char* before = std::setlocale(LC_CTYPE, nullptr);
  // Copied, because the next setlocale call may overwrite the string that the first one returned.
  const std::string saved = before != nullptr ? before : "C";
  bool utf8 = false;
  // The empty name selects the locale the environment asks for. If that fails, the locale stays as
  // it was and the answer is false.
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    std::string codeset = nl_langinfo(CODESET);
    // Upper-cases ASCII letters by hand, so that "utf-8" compares as "UTF-8" whatever locale is in
    // force.
    for (char& ch : codeset) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
    utf8 = codeset == "UTF-8" || codeset == "UTF8";
  }
  std::setlocale(LC_CTYPE, saved.c_str());
  return utf8;
}

// The terminal emulator that the environment names.
void ReadEmulator(TerminalFacts& facts) {
  constexpr std::array<std::pair<const char*, const char*>, 6> kMarkers = {{
      {"VTE_VERSION", "vte"},
      {"KONSOLE_VERSION", "konsole"},
      {"KITTY_WINDOW_ID", "kitty"},
      {"WEZTERM_PANE", "wezterm"},
      {"ALACRITTY_WINDOW_ID", "alacritty"},
      {"MLTERM", "mlterm"},
  }};
  // The first variable present wins, even with an empty value: with both VTE_VERSION and
  // KITTY_WINDOW_ID set, the emulator is "vte".
  for (const auto& [variable, name] : kMarkers) {
    if (std::getenv(variable) != nullptr) {
      facts.emulator = name;
      break;
    }
  }
  // Without the variable, atoi of the empty string leaves the version at 0.
  facts.vteVersion = std::atoi(Env("VTE_VERSION").c_str());
}

void ReadKeys(TerminalFacts& facts) {
  using K = ModifiableKey;
  constexpr Modifiers kNone{};
  constexpr Modifiers kCtrl{false, false, true};
  const std::array<std::pair<const char*, pc::KeyStroke>, 29> kNames = {{
      {"kcuu1", ScanCodeOf(K::kUp, kNone)},
      {"kcud1", ScanCodeOf(K::kDown, kNone)},
      {"kcub1", ScanCodeOf(K::kLeft, kNone)},
      {"kcuf1", ScanCodeOf(K::kRight, kNone)},
      {"khome", ScanCodeOf(K::kHome, kNone)},
      {"kend", ScanCodeOf(K::kEnd, kNone)},
      {"kpp", ScanCodeOf(K::kPageUp, kNone)},
      {"knp", ScanCodeOf(K::kPageDown, kNone)},
      {"kich1", ScanCodeOf(K::kInsert, kNone)},
      {"kdch1", ScanCodeOf(K::kDelete, kNone)},
      {"kf1", ScanCodeOf(K::kF1, kNone)},
      {"kf2", ScanCodeOf(K::kF2, kNone)},
      {"kf3", ScanCodeOf(K::kF3, kNone)},
      {"kf4", ScanCodeOf(K::kF4, kNone)},
      {"kf5", ScanCodeOf(K::kF5, kNone)},
      {"kf6", ScanCodeOf(K::kF6, kNone)},
      {"kf7", ScanCodeOf(K::kF7, kNone)},
      {"kf8", ScanCodeOf(K::kF8, kNone)},
      {"kf9", ScanCodeOf(K::kF9, kNone)},
      {"kf10", ScanCodeOf(K::kF10, kNone)},
      {"kf11", ScanCodeOf(K::kF11, kNone)},
      {"kf12", ScanCodeOf(K::kF12, kNone)},
      {"kHOM5", ScanCodeOf(K::kHome, kCtrl)},
      {"kEND5", ScanCodeOf(K::kEnd, kCtrl)},
      {"kLFT5", ScanCodeOf(K::kLeft, kCtrl)},
      {"kRIT5", ScanCodeOf(K::kRight, kCtrl)},
      {"kPRV5", ScanCodeOf(K::kPageUp, kCtrl)},
      {"kNXT5", ScanCodeOf(K::kPageDown, kCtrl)},
      {"kcbt", pc::ExtendedKey(pc::scan::kShiftTab)},
  }};
  for (const auto& [name, key] : kNames) {
    const char* sequence = StringCapability(name);
    // A sequence must be Esc and at least one byte more: a lone control character, such as a kcub1
    // of Ctrl-H, would otherwise claim an ordinary key. emplace keeps the first entry, so where
    // two names share a sequence the earlier in the table wins.
    if (sequence != nullptr && sequence[0] == '\x1b' && sequence[1] != '\0')
      facts.keys.emplace(sequence, key);
  }
}

}  // namespace

// Fills only what can be learnt without asking the terminal; the answered fields, tmuxRgb and
// ownPaletteCodes keep their defaults here.
TerminalFacts ProbeTerminal(int fd) {
  TerminalFacts facts;
  facts.term = Env("TERM");
  facts.colourTerm = Env("COLORTERM");
  ReadEmulator(facts);
  facts.tmux = std::getenv("TMUX") != nullptr;
  facts.screen = std::getenv("STY") != nullptr;
  facts.utf8 = LocaleIsUtf8();
  int kbType = 0;
  // Only the call's success counts, not the keyboard type it stores: other terminals refuse this
  // console request.
  facts.linuxConsole = ioctl(fd, KDGKBTYPE, &kbType) == 0;
  int error = 0;
  // With a non-null error pointer setupterm returns its failure instead of printing a message and
  // exiting. The colours then stay at -1.
  if (!facts.term.empty() && setupterm(facts.term.c_str(), fd, &error) == OK) {
    facts.colours = tigetnum("colors");
    // An entry that names no colours becomes 0, since DepthOf reads -1 as "no entry" and assumes
    // the eight ANSI colours there.
    if (facts.colours < 0) facts.colours = 0;
    facts.directColour = FlagCapability("RGB") || FlagCapability("Tc");
    facts.mouseKey = StringCapability("kmous") != nullptr;
    facts.backColourErase = FlagCapability("bce");
    // Only the forms the renderer writes itself count.
    facts.eraseCharacters = StringOr("ech") == "\x1b[%p1%dX";
    facts.alternateChars = StringOr("acsc");
    facts.enterAlternate = StringOr("smacs");
    facts.leaveAlternate = StringOr("rmacs");
    facts.enableAlternate = StringOr("enacs");
    facts.keypadOn = StringOr("smkx");
    facts.keypadOff = StringOr("rmkx");
    ReadKeys(facts);
    // Must come after the last lookup; the facts hold copies of the strings, so they outlive the
    // entry.
    del_curterm(cur_term);
  }
  return facts;
}

}  // namespace zz::terminal
