/*
 * Covers the string helpers through tables of inputs and expected results. Positions and field
 * numbers start at 1. Numbers are 16 bits wide, so overflow wraps instead of failing. Text is
 * passed as views with a length, which lets NUL bytes count as characters, and the helpers that
 * cut text return views into their argument.
 */
#include "screen/strings/text_functions.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace zz::screen {
namespace {

using namespace std::string_view_literals;

// Blanks are skipped before and between digits and after the minus sign; a tab or plus sign ends
// the number. The value wraps to 16 bits: 70000 - 65536 = 4464, and -32769 becomes 32767.
TEST(TextToInt, ParsesLeniently) {
  struct Case {
    std::string_view text;
    std::int16_t expected;
  };
  const Case cases[] = {
      {"", 0},      {"   ", 0},      {"  -12", -12},    {"1 2", 12},       {"12ab", 12},
      {"-", 0},     {"  -", 0},      {"+5", 0},         {"- 5", -5},       {"--5", 0},
      {"5-3", 5},   {"\t5", 0},      {"32767", 32767},  {"32768", -32768}, {"-32768", -32768},
      {"65536", 0}, {"70000", 4464}, {"-32769", 32767}, {"007", 7},        {"abc", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextToInt(c.text), c.expected) << "text \"" << c.text << "\"";
  }
}

// Only the first character of the delimiter separates fields, so "A;B,C" with ",;" has C as field
// 2. A field past the last one has length 0 and starts just after the text: 7 for the six
// characters of "A,B,,D".
TEST(FindField, FindsFieldsBetweenDelimiters) {
  struct Case {
    std::string_view text, delimiter;
    std::int16_t n, start, length;
  };
  const Case cases[] = {
      {"A,B,,D", ",", 1, 1, 1},   {"A,B,,D", ",", 2, 3, 1}, {"A,B,,D", ",", 3, 5, 0},
      {"A,B,,D", ",", 4, 6, 1},   {"A,B,,D", ",", 5, 7, 0}, {"A,B,,D", ",", 255, 7, 0},
      {"", ",", 1, 1, 0},         {"", ",", 7, 1, 0},       {"AB,", ",", 2, 4, 0},
      {"AB,", ",", 3, 4, 0},      {",X", ",", 1, 1, 0},     {",X", ",", 2, 2, 1},
      {"12 , 34", ",;", 2, 5, 3}, {"A;B,C", ",;", 2, 5, 1}, {"NONE", ",", 1, 1, 4},
  };
  for (const Case& c : cases) {
    std::int16_t start = 99, length = 99;
    FindField(c.text, c.delimiter, c.n, start, length);
    EXPECT_EQ(start, c.start) << "\"" << c.text << "\" field " << c.n;
    EXPECT_EQ(length, c.length) << "\"" << c.text << "\" field " << c.n;
  }
}

TEST(FindField, EmptyDelimiterGivesMinusOneAndLeavesStart) {
  for (std::string_view text : {""sv, "A,B"sv}) {
    std::int16_t start = 42, length = 5;
    FindField(text, "", 1, start, length);
    EXPECT_EQ(length, -1) << "text \"" << text << "\"";
    EXPECT_EQ(start, 42) << "text \"" << text << "\"";
  }
}

TEST(FieldText, GivesTheFieldOrNothing) {
  EXPECT_EQ(FieldText("FG, 14 ,x", ",", 2), " 14 ");
  EXPECT_EQ(FieldText("FG, 14 ,x", ",", 3), "x");
  EXPECT_EQ(FieldText("A,,B", ",", 2), "");
  EXPECT_EQ(FieldText("A,B", ",", 3), "");
  // The length of -1 that FindField gives for an empty delimiter must come out as empty text, not
  // as a huge count.
  EXPECT_EQ(FieldText("A,B", "", 1), "");
}

// An empty pattern matches at the start position if that lies inside the text, so in "abc" start 2
// gives 2 but start 4 gives 0. A start below 1 finds nothing.
TEST(FindPattern, MatchesWithWildcardInPatternOnly) {
  struct Case {
    std::int16_t start;
    std::string_view text, pattern;
    std::int16_t expected;
  };
  const Case cases[] = {
      {1, "ABCABC", "C?B", 3}, {4, "ABCABC", "C", 6}, {1, "abc", "B", 0},  {2, "abc", "", 2},
      {4, "abc", "", 0},       {0, "abc", "a", 0},    {-1, "abc", "a", 0}, {1, "", "", 0},
      {1, "abc", "abcd", 0},   {2, "abc", "bc", 2},   {3, "abc", "bc", 0}, {1, "a?c", "x?c", 0},
      {1, "abc", "???", 1},    {1, "A?C", "A?C", 1},  {1, "xyz", "?", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindPattern(c.start, c.text, c.pattern), c.expected)
        << "start " << c.start << " text \"" << c.text << "\" pattern \"" << c.pattern << "\"";
  }
}

// A count of -1 is 65535 and takes all the text. The start of MidText is signed instead: 0 and -3
// act as 1 and do not shorten the count.
TEST(TextParts, CountsAreComparedUnsigned) {
  const std::string_view t = "ABCDE";
  struct Case {
    const char* call;
    std::string_view got, expected;
  };
  const Case cases[] = {
      {"Left 2", LeftText(t, 2), "AB"},
      {"Left 0", LeftText(t, 0), ""},
      {"Left 9", LeftText(t, 9), "ABCDE"},
      {"Left -1", LeftText(t, -1), "ABCDE"},
      {"Left -32768", LeftText(t, -32768), "ABCDE"},
      {"Right 2", RightText(t, 2), "DE"},
      {"Right 0", RightText(t, 0), ""},
      {"Right -1", RightText(t, -1), "ABCDE"},
      {"Mid 0,2", MidText(t, 0, 2), "AB"},
      {"Mid 1,2", MidText(t, 1, 2), "AB"},
      {"Mid -3,2", MidText(t, -3, 2), "AB"},
      {"Mid 4,9", MidText(t, 4, 9), "DE"},
      {"Mid 2,-1", MidText(t, 2, -1), "BCDE"},
      {"Mid 5,1", MidText(t, 5, 1), "E"},
      {"Mid 6,1", MidText(t, 6, 1), ""},
      {"Mid 3,0", MidText(t, 3, 0), ""},
      {"Mid of empty", MidText("", 1, 1), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.call;
}

// The result points into the argument, so it is valid only while that storage lives. MidText from
// position 4 begins at offset 3.
TEST(TextParts, ViewTheArgumentWithoutCopying) {
  const std::string text = "  xABCx  ";
  EXPECT_EQ(LeftText(text, 3).data(), text.data());
  EXPECT_EQ(RightText(text, 3).data(), text.data() + 6);
  EXPECT_EQ(MidText(text, 4, 2).data(), text.data() + 3);
  EXPECT_EQ(TrimText(text).data(), text.data() + 2);
}

TEST(TrimText, RemovesBlanksAndNulsOnly) {
  struct Case {
    std::string_view text, expected;
  };
  // The sv suffix keeps embedded NULs, where a plain literal would end. The literals with FFh are
  // split because A is a hex digit and would join the escape.
  const Case cases[] = {
      {"", ""},
      {"\0 \0  \0"sv, ""},
      {" \0AB C\0 "sv, "AB C"},
      {"A\0B"sv, "A\0B"sv},
      {"\tA\t", "\tA\t"},
      {"\xFF"
       "A ",
       "\xFF"
       "A"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrimText(c.text), c.expected) << "length " << c.text.size();
  }
}

TEST(IntToText, WritesSignAndDigits) {
  EXPECT_EQ(IntToText(0), "0");
  EXPECT_EQ(IntToText(-7), "-7");
  EXPECT_EQ(IntToText(63), "63");
  EXPECT_EQ(IntToText(32767), "32767");
  EXPECT_EQ(IntToText(-32768), "-32768");
}

TEST(UpperCaseText, ChangesOnlyAsciiLetters) {
  // The characters next to both letter ranges, and bytes above 127, must stay as they are.
  std::string text = "az{`@[AZ\x84\x94 q9";
  UpperCaseText(text);
  EXPECT_EQ(text, "AZ{`@[AZ\x84\x94 Q9");
}

TEST(FirstCharCode, GivesUnsignedCodeOrMinusOne) {
  EXPECT_EQ(FirstCharCode(""), -1);
  EXPECT_EQ(FirstCharCode("\0x"sv), 0);
  EXPECT_EQ(FirstCharCode("Ab"), 65);
  EXPECT_EQ(FirstCharCode("\xFF"), 255);
  EXPECT_EQ(TextLength("\0\0\0"sv), 3);
}

// Bits pushed past bit 15 are lost: 4001h shifted by 2 is 10004h, which leaves 4. Bit 15 is the
// sign, so 00FFh shifted by 8 is FF00h, or -256.
TEST(ShiftLeft, IsSixteenBitsWide) {
  struct Case {
    std::int16_t value, count, expected;
  };
  const Case cases[] = {
      {5, 0, 5},    {1, 4, 16},      {1, 15, -32768},   {0x4001, 2, 4},
      {-1, 4, -16}, {3, 15, -32768}, {0x00FF, 8, -256},
  };
  for (const Case& c : cases) {
    std::int16_t v = c.value;
    ShiftLeft(v, c.count);
    EXPECT_EQ(v, c.expected) << c.value << " << " << c.count;
  }
}

}  // namespace
}  // namespace zz::screen
