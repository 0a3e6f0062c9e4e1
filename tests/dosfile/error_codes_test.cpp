/*
 * Checks the translation of errors into the codes the program reports, and of those codes into
 * words. An errno value takes two steps, first to a system error number and then through a table
 * to a code; device errors have a table of their own. The words come from the code alone or, where
 * errno says more, from errno.
 */
#include "dosfile/error_codes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace zz::dosfile {
namespace {

TEST(ErrorCodes, SystemErrorNumbersGiveTheirCodes) {
  // Number -> code, every row; numbers above 33 count as 33.
  const std::int16_t expected[34] = {0,   127, 53,  76, 78, 75, 52, 127, 127, 127, 127, 127,
                                     127, 127, 127, 77, 75, 74, 53, 64,  58,  61,  67,  62,
                                     80,  81,  82,  83, 84, 73, 85, 86,  87,  127};
  for (int number = 0; number < 34; ++number) {
    EXPECT_EQ(SystemErrorCode(number), expected[number]) << "number " << number;
  }
  // Numbers past the end of the table must not index it; they share the last row's 127.
  EXPECT_EQ(SystemErrorCode(34), 127);
  EXPECT_EQ(SystemErrorCode(1000), 127);
}

// The device table has rows 0 to 13, and larger numbers again take the code of the last one.
TEST(ErrorCodes, DeviceErrorNumbersGiveTheirCodes) {
  const std::int16_t expected[14] = {70, 68, 71, 57, 57, 57, 57, 72, 57, 27, 25, 57, 57, 127};
  for (int number = 0; number < 14; ++number) {
    EXPECT_EQ(CriticalErrorCode(number), expected[number]) << "number " << number;
  }
  EXPECT_EQ(CriticalErrorCode(14), 127);
  EXPECT_EQ(CriticalErrorCode(255), 127);
}

// Both steps are run together. ENOSPC must come out as 61, which only row 21 of the system table
// holds, so the first step has to give 21.
TEST(ErrorCodes, ErrnoValuesMeetTheTables) {
  struct Case {
    int err;
    const char* name;
    std::int16_t code;
  };
  const Case cases[] = {
      {0, "none", 0},
      {ENOENT, "ENOENT", 53},
      {ENOTDIR, "ENOTDIR", 76},
      {ELOOP, "ELOOP", 76},
      {ENAMETOOLONG, "ENAMETOOLONG", 76},
      {EMFILE, "EMFILE", 78},
      {ENFILE, "ENFILE", 78},
      {EACCES, "EACCES", 75},
      {EPERM, "EPERM", 75},
      {EISDIR, "EISDIR", 75},
      {EROFS, "EROFS", 75},
      {EBADF, "EBADF", 52},
      {ENOSPC, "ENOSPC", 61},
      {EFBIG, "EFBIG", 61},
      {EDQUOT, "EDQUOT", 61},
      {ETXTBSY, "ETXTBSY", 86},
      {EPROTO, "EPROTO (other)", 127},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SystemErrorCode(SystemErrorForErrno(c.err)), c.code) << c.name;
  }
}

TEST(ErrorCodes, EveryCodeHasItsOwnWords) {
  // All codes the two tables can give are described, and not by the text for unknowns.
  for (int number = 0; number <= 33; ++number) {
    std::int16_t code = SystemErrorCode(number);
    std::string_view words = DescribeFileError(code);
    EXPECT_FALSE(words.empty()) << "code " << code;
    // The text for an unknown code contains its number, as the last test shows, so finding the
    // digits here would mean that the code has no words of its own.
    EXPECT_EQ(words.find(std::to_string(code)), std::string_view::npos) << "code " << code;
  }
  for (int number = 0; number <= 13; ++number) {
    std::int16_t code = CriticalErrorCode(number);
    EXPECT_FALSE(DescribeFileError(code).empty()) << "code " << code;
    EXPECT_EQ(DescribeFileError(code).find(std::to_string(code)), std::string_view::npos);
  }
  EXPECT_EQ(DescribeFileError(53), "file not found");
  EXPECT_EQ(DescribeFileError(61), "disk full");
  EXPECT_EQ(DescribeFileError(75), "access denied");
  EXPECT_EQ(DescribeFileError(87), "read-only file");
}

// The code 0 wins over any errno, so {0, EACCES} is "no error". Otherwise an errno with words of
// its own wins: code 67 with EACCES tells of permission. ENOENT, 0 and an errno without words
// leave it to the code, which is how ENOENT reads differently under 76 and 53.
TEST(ErrorCodes, ProblemsAreToldByTheSystemsErrorWhereItSaysMore) {
  struct Case {
    std::int16_t code;
    int err;
    const char* words;
  };
  const Case cases[] = {
      {67, EACCES, "permission denied"},  // a create refused: DOS's "directory full"
      {75, EPERM, "permission denied"},
      {67, EROFS, "read-only file system"},
      {61, ENOSPC, "no space left on device"},
      {61, EFBIG, "file too large"},
      {75, EISDIR, "a directory is in the way"},
      {76, ENOTDIR, "part of the path is not a directory"},
      {76, ENOENT, "path not found"},  // ENOENT leaves it to the code
      {53, ENOENT, "file not found"},
      {83, 0, "a line is too long"},  // no system error: the code's words
      {87, 0, "read-only file"},
      {127, EPROTO, "system error"},  // a system error without words of its own
      {0, EACCES, "no error"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DescribeFileProblem(c.code, c.err), c.words) << c.code << " " << c.err;
  }
}

// The result is a view, so the text for an unknown number must be stored somewhere that outlives
// the call.
TEST(ErrorCodes, UnknownCodesKeepTheirNumber) {
  std::string_view first = DescribeFileError(999);
  EXPECT_NE(first.find("999"), std::string_view::npos) << first;
  // This call comes between the two looks at the first text, so a single buffer reused for each
  // unknown code would be caught.
  EXPECT_NE(DescribeFileError(-5).find("-5"), std::string_view::npos);
  // A text given out earlier stays readable.
  EXPECT_NE(first.find("999"), std::string_view::npos) << first;
}

}  // namespace
}  // namespace zz::dosfile
