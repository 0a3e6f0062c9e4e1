#include "terminal/input/key_sequences.h"

#include <array>
#include <cstring>

namespace zz::terminal {

namespace {

// The BIOS scan codes of a key: alone (and with Shift where Shift has no code of its own),
// with Shift, with Ctrl, with Alt.
struct ScanCodes {
  std::uint8_t plain, shift, ctrl, alt;
};

constexpr std::array<ScanCodes, 22> kScanCodes = {{
    {72, 72, 141, 152},    // Up
    {80, 80, 145, 160},    // Down
    {75, 75, 115, 155},    // Left
    {77, 77, 116, 157},    // Right
    {71, 71, 119, 151},    // Home
    {79, 79, 117, 159},    // End
    {73, 73, 132, 153},    // PgUp
    {81, 81, 118, 161},    // PgDn
    {82, 82, 146, 162},    // Insert
    {83, 83, 147, 163},    // Delete
    {59, 84, 94, 104},     // F1
    {60, 85, 95, 105},     // F2
    {61, 86, 96, 106},     // F3
    {62, 87, 97, 107},     // F4
    {63, 88, 98, 108},     // F5
    {64, 89, 99, 109},     // F6
    {65, 90, 100, 110},    // F7
    {66, 91, 101, 111},    // F8
    {67, 92, 102, 112},    // F9
    {68, 93, 103, 113},    // F10
    {133, 135, 137, 139},  // F11
    {134, 136, 138, 140},  // F12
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
std::optional<ExtendedKey> TildeKey(int number, Modifiers& modifiers) {
  using K = ExtendedKey;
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
      return static_cast<ExtendedKey>(static_cast<int>(K::kF3) + static_cast<int>(i));
    }
  }
  return std::nullopt;
}

// The keys of a final letter: cursor keys, Home and End, F1 to F4.
std::optional<ExtendedKey> LetterKey(char final) {
  using K = ExtendedKey;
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
std::optional<ExtendedKey> RxvtArrow(char final) {
  if (final < 'a' || final > 'd') return std::nullopt;
  return LetterKey(static_cast<char>(final - 'a' + 'A'));
}

// The modifier of a letter final: CSI 1;5A (xterm), or the only parameter (older forms
// such as ESC O 5 A).
Modifiers LetterModifiers(std::span<const int> parameters) {
  if (parameters.size() >= 2) return ModifiersFromParameter(Parameter(parameters, 1, 1));
  return ModifiersFromParameter(Parameter(parameters, 0, 1));
}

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

pc::KeyStroke ScanCodeOf(ExtendedKey key, Modifiers modifiers) {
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
      if (Parameter(p, 0, 0) == 27) return OtherKey(p);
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
      return pc::ExtendedKey(15);  // Shift+Tab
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
  if (final == 'M') return pc::OrdinaryKey(13);
  if (final == 'X') return pc::OrdinaryKey('=');
  if (final >= 'j' && final <= 'y') {
    constexpr const char* kKeypad = "*+,-./0123456789";
    return pc::OrdinaryKey(static_cast<std::uint8_t>(kKeypad[final - 'j']));
  }
  return std::nullopt;
}

std::optional<pc::KeyStroke> KeyOfLinuxFunction(char final) {
  if (final < 'A' || final > 'E') return std::nullopt;
  return ScanCodeOf(static_cast<ExtendedKey>(static_cast<int>(ExtendedKey::kF1) + (final - 'A')),
                    {});
}

std::optional<pc::KeyStroke> AltKeyOf(char c) {
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  constexpr const char* kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  constexpr std::uint8_t kRowStart[] = {16, 30, 44};
  for (std::size_t r = 0; r < 3; ++r) {
    if (const char* hit = std::strchr(kRows[r], c); hit != nullptr && c != 0)
      return pc::ExtendedKey(static_cast<std::uint8_t>(kRowStart[r] + (hit - kRows[r])));
  }
  if (c >= '1' && c <= '9') return pc::ExtendedKey(static_cast<std::uint8_t>(120 + (c - '1')));
  if (c == '0') return pc::ExtendedKey(129);
  if (c == '-') return pc::ExtendedKey(130);
  if (c == '=') return pc::ExtendedKey(131);
  return std::nullopt;
}

std::optional<pc::KeyStroke> KeyOfByte(std::uint8_t byte) {
  if (byte == 0 || byte >= 128) return std::nullopt;
  // Most terminals send DEL for the Backspace key; the BIOS gives Backspace as 8.
  if (byte == 127) return pc::OrdinaryKey(8);
  return pc::OrdinaryKey(byte);
}

}  // namespace zz::terminal
