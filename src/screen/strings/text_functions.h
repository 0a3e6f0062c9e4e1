#pragma once
// The small text functions the program builds screen texts and parses configuration
// lines with. Texts are byte strings of code page 437; any byte, 0 included, may occur.
// Integers are 16-bit signed, as the configuration format and its callers expect.
#include <cstdint>
#include <string>
#include <string_view>

namespace zz::screen {

std::int16_t TextLength(std::string_view text);
// The counts n are compared as unsigned numbers, so a negative n takes everything there is.
// The parts returned view the argument: copy them before the argument changes.
std::string_view LeftText(std::string_view text, std::int16_t n);
std::string_view RightText(std::string_view text, std::int16_t n);
// Up to n characters from the 1-based position start (a start of 0, or below, counts as 1).
std::string_view MidText(std::string_view text, std::int16_t start, std::int16_t n);
// Without leading and trailing blanks (32) and NUL characters (0).
std::string_view TrimText(std::string_view text);
std::string IntToText(std::int16_t n);
// Lenient decimal parse: leading blanks skipped, an optional '-', digits with blanks
// between them skipped, ended by any other character; 16-bit wrap-around; no digits give 0.
std::int16_t TextToInt(std::string_view text);
// a to z become A to Z in place; every other byte stays.
void UpperCaseText(std::string& text);
// The code of the first character, -1 for the empty text.
std::int16_t FirstCharCode(std::string_view text);
// 1-based position of the first match of the pattern at or after start, 0 when none;
// '?' in the pattern matches any character.
std::int16_t FindPattern(std::int16_t start, std::string_view text, std::string_view pattern);
// Position (1-based) and length of the n-th field of the text between occurrences of the
// delimiter's first character; length 0 (or -1 for an empty delimiter) means no field.
void FindField(std::string_view text, std::string_view delimiter, std::int16_t n,
               std::int16_t& start, std::int16_t& length);
// value := value shifted left by count bits, 16 bits wide (count 0 to 15).
void ShiftLeft(std::int16_t& value, std::int16_t count);

// The field itself, found with FindField (empty when there is none).
std::string_view FieldText(std::string_view text, std::string_view delimiter, std::int16_t n);

}  // namespace zz::screen
