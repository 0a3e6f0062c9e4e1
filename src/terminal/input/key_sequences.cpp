#include "terminal/input/key_sequences.h"

#include <array>
#include <cstring>

namespace zz::terminal {

namespace {

namespace scan = pc::scan;

// The BIOS scan codes of a key: alone (and with Shift where Shift has no code of its own),
// with Shift, with Ctrl, with Alt.
struct ScanCodes {
  std::uint8_t plain, shift, ctrl, alt;
};

// In the order of ModifiableKey.
constexpr std::array<ScanCodes, 22> kScanCodes = {{
    {scan::kUp, scan::kUp, scan::kCtrlUp, scan::kAltUp},
    {scan::kDown, scan::kDown, scan::kCtrlDown, scan::kAltDown},
    {scan::kLeft, scan::kLeft, scan::kCtrlLeft, scan::kAltLeft},
    {scan::kRight, scan::kRight, scan::kCtrlRight, scan::kAltRight},
    {scan::kHome, scan::kHome, scan::kCtrlHome, scan::kAltHome},
    {scan::kEnd, scan::kEnd, scan::kCtrlEnd, scan::kAltEnd},
    {scan::kPgUp, scan::kPgUp, scan::kCtrlPgUp, scan::kAltPgUp},
    {scan::kPgDn, scan::kPgDn, scan::kCtrlPgDn, scan::kAltPgDn},
    {scan::kInsert, scan::kInsert, scan::kCtrlInsert, scan::kAltInsert},
    {scan::kDelete, scan::kDelete, scan::kCtrlDelete, scan::kAltDelete},
    {scan::kF1, scan::kShiftF1, scan::kCtrlF1, scan::kAltF1},
    {scan::kF2, scan::kShiftF2, scan::kCtrlF2, scan::kAltF2},
    {scan::kF3, scan::kShiftF3, scan::kCtrlF3, scan::kAltF3},
    {scan::kF4, scan::kShiftF4, scan::kCtrlF4, scan::kAltF4},
    {scan::kF5, scan::kShiftF5, scan::kCtrlF5, scan::kAltF5},
    {scan::kF6, scan::kShiftF6, scan::kCtrlF6, scan::kAltF6},
    {scan::kF7, scan::kShiftF7, scan::kCtrlF7, scan::kAltF7},
    {scan::kF8, scan::kShiftF8, scan::kCtrlF8, scan::kAltF8},
    {scan::kF9, scan::kShiftF9, scan::kCtrlF9, scan::kAltF9},
    {scan::kF10, scan::kShiftF10, scan::kCtrlF10, scan::kAltF10},
    {scan::kF11, scan::kShiftF11, scan::kCtrlF11, scan::kAltF11},
    {scan::kF12, scan::kShiftF12, scan::kCtrlF12, scan::kAltF12},
}};

constexpr Modifiers kShift{true, false, false};
constexpr Modifiers kCtrl{false, false, true};
constexpr Modifiers kCtrlShift{true, false, true};

int Parameter(std::span<const int> parameters, std::size_t i, int missing) {
  return i < parameters.size() && parameters[i] >= 0 ? parameters[i] : missing;
}

// The key of the number in CSI number ~ (and rxvt's ^ $ @ forms), as xterm, VTE, rxvt,
// screen, tmux and the Linux console number them. rxvt sends Shift+F3 to Shift+F10 as 25
// to 34; 23 and 24 count as F11 and F12.
std::optional<ModifiableKey> TildeKey(int number, Modifiers& modifiers) {
  using K = ModifiableKey;
  switch (number) {
    case 1:
    case 7:
      return K::kHome;
    case 2:
      return K::kInsert;
    case 3:
      return K::kDelete;
    case 4:
    case 8:
      return K::kEnd;
    case 5:
      return K::kPageUp;
    case 6:
      return K::kPageDown;
    case 11:
      return K::kF1;
    case 12:
      return K::kF2;
    case 13:
      return K::kF3;
    case 14:
      return K::kF4;
    case 15:
      return K::kF5;
    case 17:
      return K::kF6;
    case 18:
      return K::kF7;
    case 19:
      return K::kF8;
    case 20:
      return K::kF9;
    case 21:
      return K::kF10;
    case 23:
      return K::kF11;
    case 24:
      return K::kF12;
    default:
      break;
  }
  constexpr std::array<int, 8> kRxvtShifted = {25, 26, 28, 29, 31, 32, 33, 34};
  for (std::size_t i = 0; i < kRxvtShifted.size(); ++i) {
    if (kRxvtShifted[i] == number) {
      modifiers.shift = true;
      return static_cast<ModifiableKey>(static_cast<int>(K::kF3) + static_cast<int>(i));
    }
  }
  return std::nullopt;
}

// The keys of a final letter: cursor keys, Home and End, F1 to F4.
std::optional<ModifiableKey> LetterKey(char final) {
  using K = ModifiableKey;
  switch (final) {
    case 'A':
      return K::kUp;
    case 'B':
      return K::kDown;
    case 'C':
      return K::kRight;
    case 'D':
      return K::kLeft;
    case 'H':
      return K::kHome;
    case 'F':
      return K::kEnd;
    case 'P':
      return K::kF1;
    case 'Q':
      return K::kF2;
    case 'R':
      return K::kF3;
    case 'S':
      return K::kF4;
    default:
      return std::nullopt;
  }
}

// rxvt's cursor keys with a modifier: lower-case finals, Shift after CSI, Ctrl after SS3.
std::optional<ModifiableKey> RxvtArrow(char final) {
  if (final < 'a' || final > 'd') return std::nullopt;
  return LetterKey(static_cast<char>(final - 'a' + 'A'));
}

// The modifier of a letter final: CSI 1;5A (xterm), or the only parameter (older forms
// such as ESC O 5 A).
Modifiers LetterModifiers(std::span<const int> parameters) {
  if (parameters.size() >= 2) return ModifiersFromParameter(Parameter(parameters, 1, 1));
  return ModifiersFromParameter(Parameter(parameters, 0, 1));
}

// The first parameter of xterm's modifyOtherKeys form.
constexpr int kModifyOtherKeys = 27;

// xterm's modifyOtherKeys form: CSI 27 ; modifier ; character ~.
std::optional<pc::KeyStroke> OtherKey(std::span<const int> parameters) {
  const Modifiers m = ModifiersFromParameter(Parameter(parameters, 1, 1));
  const int c = Parameter(parameters, 2, -1);
  if (c < 0 || c > 126) return std::nullopt;
  // Ctrl with @ (or `) is NUL, which is no key here, as typed plain.
  if (m.ctrl && ((c >= 'a' && c <= 'z') || (c >= '@' && c <= '_')))
    return KeyOfByte(static_cast<std::uint8_t>(c & 0x1F));
  if (m.alt) return AltKeyOf(static_cast<char>(c));
  return KeyOfByte(static_cast<std::uint8_t>(c));
}

}  // namespace

Modifiers ModifiersFromParameter(int parameter) {
  const int bits = parameter > 1 ? parameter - 1 : 0;
  return {(bits & 1) != 0, (bits & 10) != 0, (bits & 4) != 0};
}

pc::KeyStroke ScanCodeOf(ModifiableKey key, Modifiers modifiers) {
  const ScanCodes& codes = kScanCodes[static_cast<std::size_t>(key)];
  if (modifiers.ctrl) return pc::ExtendedKey(codes.ctrl);
  if (modifiers.alt) return pc::ExtendedKey(codes.alt);
  if (modifiers.shift) return pc::ExtendedKey(codes.shift);
  return pc::ExtendedKey(codes.plain);
}

std::optional<pc::KeyStroke> KeyOfCsi(const CsiSequence& csi) {
  if (csi.leader != 0) return std::nullopt;
  const auto& p = csi.parameters;
  switch (csi.final) {
    case '~': {
      if (Parameter(p, 0, 0) == kModifyOtherKeys) return OtherKey(p);
      Modifiers m = ModifiersFromParameter(Parameter(p, 1, 1));
      if (auto key = TildeKey(Parameter(p, 0, 0), m)) return ScanCodeOf(*key, m);
      return std::nullopt;
    }
    case '^':
    case '$':
    case '@': {
      Modifiers m = csi.final == '^' ? kCtrl : csi.final == '$' ? kShift : kCtrlShift;
      if (auto key = TildeKey(Parameter(p, 0, 0), m)) return ScanCodeOf(*key, m);
      return std::nullopt;
    }
    case 'Z':
      return pc::ExtendedKey(scan::kShiftTab);
    case 'R':
      // F3 with modifiers is CSI 1 ; m R; with another first number it is a report of
      // the cursor's position, no key.
      if (p.size() >= 2 && Parameter(p, 0, 1) != 1) return std::nullopt;
      break;
    default:
      break;
  }
  if (auto key = LetterKey(csi.final)) return ScanCodeOf(*key, LetterModifiers(p));
  if (auto key = RxvtArrow(csi.final)) return ScanCodeOf(*key, kShift);
  return std::nullopt;
}

std::optional<pc::KeyStroke> KeyOfSs3(std::span<const int> parameters, char final) {
  if (auto key = LetterKey(final)) return ScanCodeOf(*key, LetterModifiers(parameters));
  if (auto key = RxvtArrow(final)) return ScanCodeOf(*key, kCtrl);
  // The keypad in application mode.
  if (final == 'M') return pc::OrdinaryKey(pc::key::kEnter);
  if (final == 'X') return pc::OrdinaryKey('=');
  if (final >= 'j' && final <= 'y') {
    constexpr const char* kKeypad = "*+,-./0123456789";
    return pc::OrdinaryKey(static_cast<std::uint8_t>(kKeypad[final - 'j']));
  }
  return std::nullopt;
}

std::optional<pc::KeyStroke> KeyOfLinuxFunction(char final) {
  if (final < 'A' || final > 'E') return std::nullopt;
  return ScanCodeOf(
      static_cast<ModifiableKey>(static_cast<int>(ModifiableKey::kF1) + (final - 'A')), {});
}

std::optional<pc::KeyStroke> AltKeyOf(char c) {
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  constexpr const char* kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  constexpr std::uint8_t kRowStart[] = {scan::kAltQ, scan::kAltA, scan::kAltZ};
  for (std::size_t r = 0; r < 3; ++r) {
    if (const char* hit = std::strchr(kRows[r], c); hit != nullptr && c != 0)
      return pc::ExtendedKey(static_cast<std::uint8_t>(kRowStart[r] + (hit - kRows[r])));
  }
  if (c >= '1' && c <= '9')
    return pc::ExtendedKey(static_cast<std::uint8_t>(scan::kAlt1 + (c - '1')));
  if (c == '0') return pc::ExtendedKey(scan::kAlt0);
  if (c == '-') return pc::ExtendedKey(scan::kAltMinus);
  if (c == '=') return pc::ExtendedKey(scan::kAltEquals);
  return std::nullopt;
}

std::optional<pc::KeyStroke> KeyOfByte(std::uint8_t byte) {
  if (byte == 0 || byte >= 128) return std::nullopt;
  // Most terminals send DEL for the Backspace key; the BIOS gives Backspace as 8.
  if (byte == 127) return pc::OrdinaryKey(pc::key::kBackspace);
  return pc::OrdinaryKey(byte);
}

}  // namespace zz::terminal
