/*
 * Cuts, trims, searches and converts byte strings for callers that count in 16-bit signed integers
 * and number characters from 1. Positions are turned into zero-based indexes for the work and back
 * into 1-based ones for the result. The cutting functions hand out views into their argument and
 * allocate nothing. FieldText relies on FindField and reads its length to tell whether there is
 * anything to cut.
 */
#include "screen/strings/text_functions.h"

#include <cstddef>

namespace zz::screen {

namespace {

constexpr char kBlank = ' ';
constexpr char kNul = '\0';

// Counts arrive as 16-bit signed numbers but are compared unsigned: -1 is 65535.
std::size_t UnsignedCount(std::int16_t n) {
  return static_cast<std::uint16_t>(n);
}

bool IsTrimmed(char c) {
  return c == kBlank || c == kNul;
}

}  // namespace

std::int16_t TextLength(std::string_view text) {
  return static_cast<std::int16_t>(text.size());
}

std::string_view LeftText(std::string_view text, std::int16_t n) {
  const std::size_t count = UnsignedCount(n);
  return count >= text.size() ? text : text.substr(0, count);
}

std::string_view RightText(std::string_view text, std::int16_t n) {
  const std::size_t count = UnsignedCount(n);
  return count >= text.size() ? text : text.substr(text.size() - count);
}

// A start below 1 (0, and negative starts too) counts as 1.
std::string_view MidText(std::string_view text, std::int16_t start, std::int16_t n) {
  const std::size_t first = start < 1 ? 0 : static_cast<std::size_t>(start - 1);
  // substr throws for a start beyond the end, so such a start is answered here; a count that is
  // too large needs no test, as substr cuts it.
  if (first >= text.size()) return {};
  return text.substr(first, UnsignedCount(n));
}

std::string_view TrimText(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsTrimmed(text[begin])) ++begin;
  while (end > begin && IsTrimmed(text[end - 1])) --end;
  // In a text of blanks and NULs alone begin has met end by now, which gives an empty view.
  return text.substr(begin, end - begin);
}

std::string IntToText(std::int16_t n) {
  return std::to_string(static_cast<int>(n));
}

std::int16_t TextToInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == kBlank) ++i;
  if (i == text.size()) return 0;
  const bool negative = text[i] == '-';
  if (negative) ++i;
  // The value is kept to 16 bits while it is read, so overflow wraps silently.
  std::uint16_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == kBlank) continue;
    if (c < '0' || c > '9') break;
    // Each step keeps the low 16 bits: "70000" reaches 7000, then 70000 - 65536 = 4464.
    value = static_cast<std::uint16_t>(value * 10u + static_cast<unsigned>(c - '0'));
  }
  if (negative) value = static_cast<std::uint16_t>(0u - value);
  return static_cast<std::int16_t>(value);
}

void UpperCaseText(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
  }
}

std::int16_t FirstCharCode(std::string_view text) {
  if (text.empty()) return -1;
  // Without the step through uint8_t, a platform with signed char would give negative codes for
  // bytes from 128 up, and byte 255 would look like the empty text's -1.
  return static_cast<std::uint8_t>(text.front());
}

std::int16_t FindPattern(std::int16_t start, std::string_view text, std::string_view pattern) {
  if (start < 1 || text.empty() || static_cast<std::size_t>(start) > text.size()) return 0;
  if (pattern.empty()) return start;
  // Only the pattern's '?' is a wildcard; every other byte must match exactly.
  auto matchesAt = [&](std::size_t at) {
    for (std::size_t k = 0; k < pattern.size(); ++k) {
      if (pattern[k] != '?' && pattern[k] != text[at + k]) return false;
    }
    return true;
  };
  // The condition leaves room for the whole pattern, so matchesAt stays inside the text. The
  // pattern is not empty here, so the loop ends before p can pass text.size() and wrap the
  // subtraction.
  for (auto p = static_cast<std::size_t>(start - 1); text.size() - p >= pattern.size(); ++p) {
    if (matchesAt(p)) return static_cast<std::int16_t>(p + 1);
  }
  return 0;
}

// Fields are numbered from 1; a field number below 1 is treated as a field that is not there.
void FindField(std::string_view text, std::string_view delimiter, std::int16_t n,
               std::int16_t& start, std::int16_t& length) {
  if (delimiter.empty()) {
    length = -1;
    return;
  }
  if (text.empty()) {
    start = 1;
    length = 0;
    return;
  }
  const char d = delimiter.front();
  std::size_t fieldBegin = 0;
  // For "A;BC" with delimiter ";" and n = 2 the first pass finds index 1 and moves fieldBegin to
  // 2; the second finds none, so the field runs to the end: start 3, length 2.
  for (int field = 1; field <= n; ++field) {
    const std::size_t found = text.find(d, fieldBegin);
    const std::size_t fieldEnd = found == std::string_view::npos ? text.size() : found;
    if (field == n) {
      start = static_cast<std::int16_t>(fieldBegin + 1);
      length = static_cast<std::int16_t>(fieldEnd - fieldBegin);
      return;
    }
    if (found == std::string_view::npos) break;
    fieldBegin = found + 1;
  }
  start = static_cast<std::int16_t>(text.size() + 1);
  length = 0;
}

// Counts of 16 and more shift every bit out; a negative count leaves the value alone.
void ShiftLeft(std::int16_t& value, std::int16_t count) {
  if (count < 0) return;
  if (count >= 16) {
    value = 0;
    return;
  }
  const unsigned bits = static_cast<std::uint16_t>(value);
  value = static_cast<std::int16_t>(static_cast<std::uint16_t>(bits << count));
}

std::string_view FieldText(std::string_view text, std::string_view delimiter, std::int16_t n) {
  std::int16_t start = 1;
  std::int16_t length = 0;
  FindField(text, delimiter, n, start, length);
  // Also catches the -1 of an empty delimiter, which as size_t would be a huge count.
  if (length <= 0) return {};
  return text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length));
}

}  // namespace zz::screen
