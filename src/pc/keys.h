#pragma once
// The keys: one keystroke as the BIOS keyboard gives it, which every layer from the
// terminal's decoder to the screens passes on, and the names of the keys the program
// knows, as character codes of ordinary keys and as scan codes of extended keys.
#include <cstdint>
#include <string>

namespace zz::pc {

// One keystroke as the BIOS stores it: an ordinary key has its character code and scan
// code 0 here; an extended key has character code 0 and its scan code. Both 0 is no key.
struct KeyStroke {
  std::uint8_t ch = 0;
  std::uint8_t scan = 0;
  constexpr bool none() const { return ch == 0 && scan == 0; }
  friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

constexpr KeyStroke OrdinaryKey(std::uint8_t ch) {
  return {ch, 0};
}
constexpr KeyStroke ExtendedKey(std::uint8_t scan) {
  return {0, scan};
}

// A key as a key text, the form in which a menu lists its exit keys and gives back the one
// that ended it: an ordinary key is its character, an extended key a zero character and the
// character of its scan code.
inline std::string OrdinaryKeyText(std::uint8_t ch) {
  // Braces would make a text of two characters, the count and the key.
  return std::string(1, static_cast<char>(ch));  // NOLINT(modernize-return-braced-init-list)
}
inline std::string ExtendedKeyText(std::uint8_t scan) {
  return std::string(1, '\0') + static_cast<char>(scan);
}

// The character codes of the ordinary keys the program names.
namespace key {

inline constexpr std::uint8_t kCtrlC = 3;
inline constexpr std::uint8_t kCtrlD = 4;
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kTab = 9;
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kCtrlR = 18;
inline constexpr std::uint8_t kCtrlZ = 26;
inline constexpr std::uint8_t kEsc = 27;
inline constexpr std::uint8_t kSpace = 32;

}  // namespace key

// The scan codes of the extended keys the program knows. Shift with a cursor or editing
// key gives that key's own code.
namespace scan {

inline constexpr std::uint8_t kShiftTab = 15;
// Alt with a letter: the code of the letter's key, row by row of the keyboard.
inline constexpr std::uint8_t kAltQ = 16;
inline constexpr std::uint8_t kAltW = 17;
inline constexpr std::uint8_t kAltE = 18;
inline constexpr std::uint8_t kAltR = 19;
inline constexpr std::uint8_t kAltT = 20;
inline constexpr std::uint8_t kAltY = 21;
inline constexpr std::uint8_t kAltU = 22;
inline constexpr std::uint8_t kAltI = 23;
inline constexpr std::uint8_t kAltO = 24;
inline constexpr std::uint8_t kAltP = 25;
inline constexpr std::uint8_t kAltA = 30;
inline constexpr std::uint8_t kAltS = 31;
inline constexpr std::uint8_t kAltD = 32;
inline constexpr std::uint8_t kAltF = 33;
inline constexpr std::uint8_t kAltG = 34;
inline constexpr std::uint8_t kAltH = 35;
inline constexpr std::uint8_t kAltJ = 36;
inline constexpr std::uint8_t kAltK = 37;
inline constexpr std::uint8_t kAltL = 38;
inline constexpr std::uint8_t kAltZ = 44;
inline constexpr std::uint8_t kAltX = 45;
inline constexpr std::uint8_t kAltC = 46;
inline constexpr std::uint8_t kAltV = 47;
inline constexpr std::uint8_t kAltB = 48;
inline constexpr std::uint8_t kAltN = 49;
inline constexpr std::uint8_t kAltM = 50;

inline constexpr std::uint8_t kF1 = 59;
inline constexpr std::uint8_t kF2 = 60;
inline constexpr std::uint8_t kF3 = 61;
inline constexpr std::uint8_t kF4 = 62;
inline constexpr std::uint8_t kF5 = 63;
inline constexpr std::uint8_t kF6 = 64;
inline constexpr std::uint8_t kF7 = 65;
inline constexpr std::uint8_t kF8 = 66;
inline constexpr std::uint8_t kF9 = 67;
inline constexpr std::uint8_t kF10 = 68;
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPgUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPgDn = 81;
inline constexpr std::uint8_t kInsert = 82;
inline constexpr std::uint8_t kDelete = 83;
inline constexpr std::uint8_t kShiftF1 = 84;
inline constexpr std::uint8_t kShiftF2 = 85;
inline constexpr std::uint8_t kShiftF3 = 86;
inline constexpr std::uint8_t kShiftF4 = 87;
inline constexpr std::uint8_t kShiftF5 = 88;
inline constexpr std::uint8_t kShiftF6 = 89;
inline constexpr std::uint8_t kShiftF7 = 90;
inline constexpr std::uint8_t kShiftF8 = 91;
inline constexpr std::uint8_t kShiftF9 = 92;
inline constexpr std::uint8_t kShiftF10 = 93;
inline constexpr std::uint8_t kCtrlF1 = 94;
inline constexpr std::uint8_t kCtrlF2 = 95;
inline constexpr std::uint8_t kCtrlF3 = 96;
inline constexpr std::uint8_t kCtrlF4 = 97;
inline constexpr std::uint8_t kCtrlF5 = 98;
inline constexpr std::uint8_t kCtrlF6 = 99;
inline constexpr std::uint8_t kCtrlF7 = 100;
inline constexpr std::uint8_t kCtrlF8 = 101;
inline constexpr std::uint8_t kCtrlF9 = 102;
inline constexpr std::uint8_t kCtrlF10 = 103;
inline constexpr std::uint8_t kAltF1 = 104;
inline constexpr std::uint8_t kAltF2 = 105;
inline constexpr std::uint8_t kAltF3 = 106;
inline constexpr std::uint8_t kAltF4 = 107;
inline constexpr std::uint8_t kAltF5 = 108;
inline constexpr std::uint8_t kAltF6 = 109;
inline constexpr std::uint8_t kAltF7 = 110;
inline constexpr std::uint8_t kAltF8 = 111;
inline constexpr std::uint8_t kAltF9 = 112;
inline constexpr std::uint8_t kAltF10 = 113;
inline constexpr std::uint8_t kCtrlLeft = 115;
inline constexpr std::uint8_t kCtrlRight = 116;
inline constexpr std::uint8_t kCtrlEnd = 117;
inline constexpr std::uint8_t kCtrlPgDn = 118;
inline constexpr std::uint8_t kCtrlHome = 119;
// Alt with the digits 1 to 9 is 120 to 128, then Alt with 0, - and =.
inline constexpr std::uint8_t kAlt1 = 120;
inline constexpr std::uint8_t kAlt0 = 129;
inline constexpr std::uint8_t kAltMinus = 130;
inline constexpr std::uint8_t kAltEquals = 131;
inline constexpr std::uint8_t kCtrlPgUp = 132;
inline constexpr std::uint8_t kF11 = 133;
inline constexpr std::uint8_t kF12 = 134;
inline constexpr std::uint8_t kShiftF11 = 135;
inline constexpr std::uint8_t kShiftF12 = 136;
inline constexpr std::uint8_t kCtrlF11 = 137;
inline constexpr std::uint8_t kCtrlF12 = 138;
inline constexpr std::uint8_t kAltF11 = 139;
inline constexpr std::uint8_t kAltF12 = 140;
inline constexpr std::uint8_t kCtrlUp = 141;
inline constexpr std::uint8_t kCtrlDown = 145;
inline constexpr std::uint8_t kCtrlInsert = 146;
inline constexpr std::uint8_t kCtrlDelete = 147;
inline constexpr std::uint8_t kAltHome = 151;
inline constexpr std::uint8_t kAltUp = 152;
inline constexpr std::uint8_t kAltPgUp = 153;
inline constexpr std::uint8_t kAltLeft = 155;
inline constexpr std::uint8_t kAltRight = 157;
inline constexpr std::uint8_t kAltEnd = 159;
inline constexpr std::uint8_t kAltDown = 160;
inline constexpr std::uint8_t kAltPgDn = 161;
inline constexpr std::uint8_t kAltInsert = 162;
inline constexpr std::uint8_t kAltDelete = 163;

}  // namespace scan

}  // namespace zz::pc
