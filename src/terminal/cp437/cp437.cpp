#include "terminal/cp437/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace zz::terminal {

namespace {

// Every byte: its glyph, its line-drawing character, its ASCII form. Double and mixed
// frame lines take the single line of the same shape in the alternate set; the
// triangles and arrows its arrows where the terminal has them.
constexpr std::array<Cp437Forms, 256> kForms = {{
    {U' ', 0, ' '},             // 0
    {U'\u263A', 0, '@'},        // 1 white smiling face
    {U'\u263B', 0, '@'},        // 2 black smiling face
    {U'\u2665', 0, '*'},        // 3 black heart suit
    {U'\u2666', '`', '*'},      // 4 black diamond suit
    {U'\u2663', 0, '*'},        // 5 black club suit
    {U'\u2660', 0, '*'},        // 6 black spade suit
    {U'\u2022', '~', '*'},      // 7 bullet
    {U'\u25D8', 0, '*'},        // 8 inverse bullet
    {U'\u25CB', 0, 'o'},        // 9 white circle
    {U'\u25D9', 0, 'o'},        // 10 inverse white circle
    {U'\u2642', 0, '*'},        // 11 male sign
    {U'\u2640', 0, '*'},        // 12 female sign
    {U'\u266A', 0, '*'},        // 13 eighth note
    {U'\u266B', 0, '*'},        // 14 beamed eighth notes
    {U'\u263C', 0, '*'},        // 15 white sun with rays
    {U'\u25BA', '+', '>'},      // 16 black right-pointing pointer
    {U'\u25C4', ',', '<'},      // 17 black left-pointing pointer
    {U'\u2195', 0, '|'},        // 18 up down arrow
    {U'\u203C', 0, '!'},        // 19 double exclamation mark
    {U'\u00B6', 0, 'P'},        // 20 pilcrow sign
    {U'\u00A7', 0, 'S'},        // 21 section sign
    {U'\u25AC', 0, '_'},        // 22 black rectangle
    {U'\u21A8', 0, '|'},        // 23 up down arrow with base
    {U'\u2191', '-', '^'},      // 24 upwards arrow
    {U'\u2193', '.', 'v'},      // 25 downwards arrow
    {U'\u2192', '+', '>'},      // 26 rightwards arrow
    {U'\u2190', ',', '<'},      // 27 leftwards arrow
    {U'\u221F', 0, 'L'},        // 28 right angle
    {U'\u2194', 0, '-'},        // 29 left right arrow
    {U'\u25B2', '-', '^'},      // 30 black up-pointing triangle
    {U'\u25BC', '.', 'v'},      // 31 black down-pointing triangle
    {U' ', 0, ' '},             // 32
    {U'!', 0, '!'},             // 33
    {U'"', 0, '"'},             // 34
    {U'#', 0, '#'},             // 35
    {U'$', 0, '$'},             // 36
    {U'%', 0, '%'},             // 37
    {U'&', 0, '&'},             // 38
    {U'\'', 0, '\''},           // 39
    {U'(', 0, '('},             // 40
    {U')', 0, ')'},             // 41
    {U'*', 0, '*'},             // 42
    {U'+', 0, '+'},             // 43
    {U',', 0, ','},             // 44
    {U'-', 0, '-'},             // 45
    {U'.', 0, '.'},             // 46
    {U'/', 0, '/'},             // 47
    {U'0', 0, '0'},             // 48
    {U'1', 0, '1'},             // 49
    {U'2', 0, '2'},             // 50
    {U'3', 0, '3'},             // 51
    {U'4', 0, '4'},             // 52
    {U'5', 0, '5'},             // 53
    {U'6', 0, '6'},             // 54
    {U'7', 0, '7'},             // 55
    {U'8', 0, '8'},             // 56
    {U'9', 0, '9'},             // 57
    {U':', 0, ':'},             // 58
    {U';', 0, ';'},             // 59
    {U'<', 0, '<'},             // 60
    {U'=', 0, '='},             // 61
    {U'>', 0, '>'},             // 62
    {U'?', 0, '?'},             // 63
    {U'@', 0, '@'},             // 64
    {U'A', 0, 'A'},             // 65
    {U'B', 0, 'B'},             // 66
    {U'C', 0, 'C'},             // 67
    {U'D', 0, 'D'},             // 68
    {U'E', 0, 'E'},             // 69
    {U'F', 0, 'F'},             // 70
    {U'G', 0, 'G'},             // 71
    {U'H', 0, 'H'},             // 72
    {U'I', 0, 'I'},             // 73
    {U'J', 0, 'J'},             // 74
    {U'K', 0, 'K'},             // 75
    {U'L', 0, 'L'},             // 76
    {U'M', 0, 'M'},             // 77
    {U'N', 0, 'N'},             // 78
    {U'O', 0, 'O'},             // 79
    {U'P', 0, 'P'},             // 80
    {U'Q', 0, 'Q'},             // 81
    {U'R', 0, 'R'},             // 82
    {U'S', 0, 'S'},             // 83
    {U'T', 0, 'T'},             // 84
    {U'U', 0, 'U'},             // 85
    {U'V', 0, 'V'},             // 86
    {U'W', 0, 'W'},             // 87
    {U'X', 0, 'X'},             // 88
    {U'Y', 0, 'Y'},             // 89
    {U'Z', 0, 'Z'},             // 90
    {U'[', 0, '['},             // 91
    {U'\\', 0, '\\'},           // 92
    {U']', 0, ']'},             // 93
    {U'^', 0, '^'},             // 94
    {U'_', 0, '_'},             // 95
    {U'`', 0, '`'},             // 96
    {U'a', 0, 'a'},             // 97
    {U'b', 0, 'b'},             // 98
    {U'c', 0, 'c'},             // 99
    {U'd', 0, 'd'},             // 100
    {U'e', 0, 'e'},             // 101
    {U'f', 0, 'f'},             // 102
    {U'g', 0, 'g'},             // 103
    {U'h', 0, 'h'},             // 104
    {U'i', 0, 'i'},             // 105
    {U'j', 0, 'j'},             // 106
    {U'k', 0, 'k'},             // 107
    {U'l', 0, 'l'},             // 108
    {U'm', 0, 'm'},             // 109
    {U'n', 0, 'n'},             // 110
    {U'o', 0, 'o'},             // 111
    {U'p', 0, 'p'},             // 112
    {U'q', 0, 'q'},             // 113
    {U'r', 0, 'r'},             // 114
    {U's', 0, 's'},             // 115
    {U't', 0, 't'},             // 116
    {U'u', 0, 'u'},             // 117
    {U'v', 0, 'v'},             // 118
    {U'w', 0, 'w'},             // 119
    {U'x', 0, 'x'},             // 120
    {U'y', 0, 'y'},             // 121
    {U'z', 0, 'z'},             // 122
    {U'{', 0, '{'},             // 123
    {U'|', 0, '|'},             // 124
    {U'}', 0, '}'},             // 125
    {U'~', 0, '~'},             // 126
    {U'\u2302', 0, '^'},        // 127 house
    {U'\u00C7', 0, 'C'},        // 128 latin capital letter c with cedilla
    {U'\u00FC', 0, 'u'},        // 129 latin small letter u with diaeresis
    {U'\u00E9', 0, 'e'},        // 130 latin small letter e with acute
    {U'\u00E2', 0, 'a'},        // 131 latin small letter a with circumflex
    {U'\u00E4', 0, 'a'},        // 132 latin small letter a with diaeresis
    {U'\u00E0', 0, 'a'},        // 133 latin small letter a with grave
    {U'\u00E5', 0, 'a'},        // 134 latin small letter a with ring above
    {U'\u00E7', 0, 'c'},        // 135 latin small letter c with cedilla
    {U'\u00EA', 0, 'e'},        // 136 latin small letter e with circumflex
    {U'\u00EB', 0, 'e'},        // 137 latin small letter e with diaeresis
    {U'\u00E8', 0, 'e'},        // 138 latin small letter e with grave
    {U'\u00EF', 0, 'i'},        // 139 latin small letter i with diaeresis
    {U'\u00EE', 0, 'i'},        // 140 latin small letter i with circumflex
    {U'\u00EC', 0, 'i'},        // 141 latin small letter i with grave
    {U'\u00C4', 0, 'A'},        // 142 latin capital letter a with diaeresis
    {U'\u00C5', 0, 'A'},        // 143 latin capital letter a with ring above
    {U'\u00C9', 0, 'E'},        // 144 latin capital letter e with acute
    {U'\u00E6', 0, 'e'},        // 145 latin small letter ae
    {U'\u00C6', 0, 'E'},        // 146 latin capital letter ae
    {U'\u00F4', 0, 'o'},        // 147 latin small letter o with circumflex
    {U'\u00F6', 0, 'o'},        // 148 latin small letter o with diaeresis
    {U'\u00F2', 0, 'o'},        // 149 latin small letter o with grave
    {U'\u00FB', 0, 'u'},        // 150 latin small letter u with circumflex
    {U'\u00F9', 0, 'u'},        // 151 latin small letter u with grave
    {U'\u00FF', 0, 'y'},        // 152 latin small letter y with diaeresis
    {U'\u00D6', 0, 'O'},        // 153 latin capital letter o with diaeresis
    {U'\u00DC', 0, 'U'},        // 154 latin capital letter u with diaeresis
    {U'\u00A2', 0, 'c'},        // 155 cent sign
    {U'\u00A3', '}', 'L'},      // 156 pound sign
    {U'\u00A5', 0, 'Y'},        // 157 yen sign
    {U'\u20A7', 0, 'P'},        // 158 peseta sign
    {U'\u0192', 0, 'f'},        // 159 latin small letter f with hook
    {U'\u00E1', 0, 'a'},        // 160 latin small letter a with acute
    {U'\u00ED', 0, 'i'},        // 161 latin small letter i with acute
    {U'\u00F3', 0, 'o'},        // 162 latin small letter o with acute
    {U'\u00FA', 0, 'u'},        // 163 latin small letter u with acute
    {U'\u00F1', 0, 'n'},        // 164 latin small letter n with tilde
    {U'\u00D1', 0, 'N'},        // 165 latin capital letter n with tilde
    {U'\u00AA', 0, 'a'},        // 166 feminine ordinal indicator
    {U'\u00BA', 0, 'o'},        // 167 masculine ordinal indicator
    {U'\u00BF', 0, '?'},        // 168 inverted question mark
    {U'\u2310', 0, '-'},        // 169 reversed not sign
    {U'\u00AC', 0, '-'},        // 170 not sign
    {U'\u00BD', 0, '%'},        // 171 vulgar fraction one half
    {U'\u00BC', 0, '%'},        // 172 vulgar fraction one quarter
    {U'\u00A1', 0, '!'},        // 173 inverted exclamation mark
    {U'\u00AB', 0, '<'},        // 174 left-pointing double angle quotation mark
    {U'\u00BB', 0, '>'},        // 175 right-pointing double angle quotation mark
    {U'\u2591', 'a', '#'},      // 176 light shade
    {U'\u2592', 'a', '#'},      // 177 medium shade
    {U'\u2593', 'a', '#'},      // 178 dark shade
    {U'\u2502', 'x', '|'},      // 179 box drawings light vertical
    {U'\u2524', 'u', '+'},      // 180 box drawings light vertical and left
    {U'\u2561', 'u', '+'},      // 181 box drawings vertical single and left double
    {U'\u2562', 'u', '+'},      // 182 box drawings vertical double and left single
    {U'\u2556', 'k', '+'},      // 183 box drawings down double and left single
    {U'\u2555', 'k', '+'},      // 184 box drawings down single and left double
    {U'\u2563', 'u', '+'},      // 185 box drawings double vertical and left
    {U'\u2551', 'x', '|'},      // 186 box drawings double vertical
    {U'\u2557', 'k', '+'},      // 187 box drawings double down and left
    {U'\u255D', 'j', '+'},      // 188 box drawings double up and left
    {U'\u255C', 'j', '+'},      // 189 box drawings up double and left single
    {U'\u255B', 'j', '+'},      // 190 box drawings up single and left double
    {U'\u2510', 'k', '+'},      // 191 box drawings light down and left
    {U'\u2514', 'm', '+'},      // 192 box drawings light up and right
    {U'\u2534', 'v', '+'},      // 193 box drawings light up and horizontal
    {U'\u252C', 'w', '+'},      // 194 box drawings light down and horizontal
    {U'\u251C', 't', '+'},      // 195 box drawings light vertical and right
    {U'\u2500', 'q', '-'},      // 196 box drawings light horizontal
    {U'\u253C', 'n', '+'},      // 197 box drawings light vertical and horizontal
    {U'\u255E', 't', '+'},      // 198 box drawings vertical single and right double
    {U'\u255F', 't', '+'},      // 199 box drawings vertical double and right single
    {U'\u255A', 'm', '+'},      // 200 box drawings double up and right
    {U'\u2554', 'l', '+'},      // 201 box drawings double down and right
    {U'\u2569', 'v', '+'},      // 202 box drawings double up and horizontal
    {U'\u2566', 'w', '+'},      // 203 box drawings double down and horizontal
    {U'\u2560', 't', '+'},      // 204 box drawings double vertical and right
    {U'\u2550', 'q', '-'},      // 205 box drawings double horizontal
    {U'\u256C', 'n', '+'},      // 206 box drawings double vertical and horizontal
    {U'\u2567', 'v', '+'},      // 207 box drawings up single and horizontal double
    {U'\u2568', 'v', '+'},      // 208 box drawings up double and horizontal single
    {U'\u2564', 'w', '+'},      // 209 box drawings down single and horizontal double
    {U'\u2565', 'w', '+'},      // 210 box drawings down double and horizontal single
    {U'\u2559', 'm', '+'},      // 211 box drawings up double and right single
    {U'\u2558', 'm', '+'},      // 212 box drawings up single and right double
    {U'\u2552', 'l', '+'},      // 213 box drawings down single and right double
    {U'\u2553', 'l', '+'},      // 214 box drawings down double and right single
    {U'\u256B', 'n', '+'},      // 215 box drawings vertical double and horizontal single
    {U'\u256A', 'n', '+'},      // 216 box drawings vertical single and horizontal double
    {U'\u2518', 'j', '+'},      // 217 box drawings light up and left
    {U'\u250C', 'l', '+'},      // 218 box drawings light down and right
    {U'\u2588', 0, kInkBlank},  // 219 full block
    {U'\u2584', 0, '_'},        // 220 lower half block
    {U'\u258C', 0, '['},        // 221 left half block
    {U'\u2590', 0, ']'},        // 222 right half block
    {U'\u2580', 0, '"'},        // 223 upper half block
    {U'\u03B1', 0, 'a'},        // 224 greek small letter alpha
    {U'\u00DF', 0, 's'},        // 225 latin small letter sharp s
    {U'\u0393', 0, 'G'},        // 226 greek capital letter gamma
    {U'\u03C0', '{', 'p'},      // 227 greek small letter pi
    {U'\u03A3', 0, 'S'},        // 228 greek capital letter sigma
    {U'\u03C3', 0, 's'},        // 229 greek small letter sigma
    {U'\u00B5', 0, 'u'},        // 230 micro sign
    {U'\u03C4', 0, 't'},        // 231 greek small letter tau
    {U'\u03A6', 0, 'F'},        // 232 greek capital letter phi
    {U'\u0398', 0, 'O'},        // 233 greek capital letter theta
    {U'\u03A9', 0, 'O'},        // 234 greek capital letter omega
    {U'\u03B4', 0, 'd'},        // 235 greek small letter delta
    {U'\u221E', 0, '8'},        // 236 infinity
    {U'\u03C6', 0, 'f'},        // 237 greek small letter phi
    {U'\u03B5', 0, 'e'},        // 238 greek small letter epsilon
    {U'\u2229', 0, 'n'},        // 239 intersection
    {U'\u2261', 0, '='},        // 240 identical to
    {U'\u00B1', 'g', '+'},      // 241 plus-minus sign
    {U'\u2265', 'z', '>'},      // 242 greater-than or equal to
    {U'\u2264', 'y', '<'},      // 243 less-than or equal to
    {U'\u2320', 0, '('},        // 244 top half integral
    {U'\u2321', 0, ')'},        // 245 bottom half integral
    {U'\u00F7', 0, '/'},        // 246 division sign
    {U'\u2248', 0, '~'},        // 247 almost equal to
    {U'\u00B0', 'f', 'o'},      // 248 degree sign
    {U'\u2219', '~', '.'},      // 249 bullet operator
    {U'\u00B7', '~', '.'},      // 250 middle dot
    {U'\u221A', 0, 'v'},        // 251 square root
    {U'\u207F', 0, 'n'},        // 252 superscript latin small letter n
    {U'\u00B2', 0, '2'},        // 253 superscript two
    {U'\u25A0', 0, '#'},        // 254 black square
    {U'\u00A0', 0, ' '},        // 255 no-break space
}};

// Characters that keyboards produce for the same letter as a glyph of the code page.
constexpr std::array<std::pair<char32_t, std::uint8_t>, 4> kTypedAliases = {{
    {U'\u03B2', 225},  // Greek beta for the sharp s that the PC draws as beta
    {U'\u03BC', 230},  // Greek mu for the micro sign
    {U'\u2126', 234},  // ohm sign for Omega
    {U'\u2208', 238},  // element of, for epsilon
}};

}  // namespace

const Cp437Forms& FormsOf(std::uint8_t byte) {
  return kForms[byte];
}

std::optional<std::uint8_t> Cp437FromUnicode(char32_t c) {
  if (c >= 32 && c < 127) return static_cast<std::uint8_t>(c);
  if (c < 128) return std::nullopt;
  const auto* hit = std::find_if(kForms.begin() + 128, kForms.end(),
                                 [c](const Cp437Forms& f) { return f.unicode == c; });
  if (hit != kForms.end()) return static_cast<std::uint8_t>(hit - kForms.begin());
  for (const auto& [alias, byte] : kTypedAliases) {
    if (alias == c) return byte;
  }
  return std::nullopt;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace zz::terminal
