// Reading lines: what each call gives back and which code it leaves, call after call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dosfile/directory_fixture.h"

namespace zz::dosfile {
namespace {

using ReadLineTest = testing::DirectoryTest;

// The code is what FileErrorCode() must give right after the call that returned this text. The two
// are independent: a cut line comes back as text together with code 83.
struct Line {
  std::string text;
  std::int16_t code;
};

// The test makes exactly as many calls as there are lines here, each with the same buffer length.
struct Case {
  const char* what;
  std::string bytes;
  std::int16_t buffer;
  std::vector<Line> lines;  // the results of successive calls
};

std::string Repeat(char c, std::size_t n) {
  // Braces would make a string of the two characters n and c.
  return std::string(n, c);  // NOLINT(modernize-return-braced-init-list)
}

TEST_F(ReadLineTest, GivesLinesAndCodesCallAfterCall) {
  const std::string x99 = Repeat('x', 99);
  const std::string x100 = Repeat('x', 100);
  // With a buffer of 3, "abcde" comes back as "abc" with 83, then "de" with 0, then "" with 62, so
  // a cut line goes on in the next call. When 100 characters exactly fill a buffer of 100, their
  // CR LF is still unread, and the next call returns an empty line with code 0.
  const Case cases[] = {
      {"two CRLF lines", "ab\r\ncd\r\n", 100, {{"ab", 0}, {"cd", 0}, {"", 62}}},
      {"99 characters in a buffer of 100", x99 + "\r\n", 100, {{x99, 0}, {"", 62}}},
      {"100 characters in a buffer of 100",
       x100 + "\r\nz\r\n",
       100,
       {{x100, 83}, {"", 0}, {"z", 0}, {"", 62}}},
      {"line longer than a small buffer", "abcde\r\n", 3, {{"abc", 83}, {"de", 0}, {"", 62}}},
      {"CR at the end of the buffer skips the LF beyond it",
       "ab\r\ncd",
       3,
       {{"ab", 0}, {"cd", 0}, {"", 62}}},
      {"unterminated last line", "ab\r\ncd", 100, {{"ab", 0}, {"cd", 0}, {"", 62}}},
      {"line of only character 26", "\x1a\r\nab\r\n", 100, {{"", 0}, {"ab", 0}, {"", 62}}},
      {"file of only character 26", "\x1a", 100, {{"", 0}, {"", 62}}},
      {"one trailing 26 dropped", "a\x1a\x1a\r\n", 100, {{"a\x1a", 0}, {"", 62}}},
      {"empty line", "\r\nab\r\n", 100, {{"", 0}, {"ab", 0}, {"", 62}}},
      {"CR alone eats the next character", "ab\rcd\r\n", 100, {{"ab", 0}, {"d", 0}, {"", 62}}},
      {"LF alone is not a line end", "ab\ncd\r\n", 100, {{"ab\ncd", 0}, {"", 62}}},
      {"CR as the last byte", "ab\r", 100, {{"ab", 0}, {"", 62}}},
      {"empty file", "", 100, {{"", 62}, {"", 62}}},
      {"buffer of length 0", "ab\r\n", 0, {{"", 83}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put("LINES.TXT", c.bytes);
    Handle handle = kNoFile;
    files_->OpenFile("LINES.TXT", handle);
    ASSERT_NE(handle, kNoFile) << files_->FileErrorCode();
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      std::string text = files_->ReadLine(handle, c.buffer);
      EXPECT_EQ(text, c.lines[i].text) << "call " << i + 1;
      EXPECT_EQ(files_->FileErrorCode(), c.lines[i].code) << "call " << i + 1;
      EXPECT_EQ(files_->FileError(), c.lines[i].code != 0) << "call " << i + 1;
    }
    // The last read of each case leaves 62 or 83, so the 0 expected below shows that closing sets
    // the code anew.
    files_->CloseFile(handle);
    EXPECT_EQ(files_->FileErrorCode(), 0);
  }
}

TEST_F(ReadLineTest, WritingContinuesWhereReadingStopped) {
  Put("A.TXT", "one\r\ntwo\r\n");
  Handle handle = kNoFile;
  files_->OpenFile("A.TXT", handle);
  ASSERT_NE(handle, kNoFile);
  EXPECT_EQ(files_->ReadLine(handle, 100), "one");
  // The first read consumed "one" and its CR LF, bytes 0 to 4. "TW" therefore lands on bytes 5 and
  // 6, and the next read starts at byte 7 and finds only the "o".
  files_->WriteText(handle, "TW");  // overwrites in place, does not truncate
  EXPECT_EQ(files_->FileErrorCode(), 0);
  EXPECT_EQ(files_->ReadLine(handle, 100), "o");
  files_->CloseFile(handle);
  EXPECT_EQ(Get("A.TXT"), "one\r\nTWo\r\n");
}

}  // namespace
}  // namespace zz::dosfile
