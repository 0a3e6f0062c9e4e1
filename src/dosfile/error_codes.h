#pragma once
// The file services' error codes: the code recorded for a system error number and for a
// device error, and plain words for each code so that a screen can tell the user.
#include <cstdint>
#include <string_view>

namespace zz::dosfile {

// System error numbers these services record (their own failures use them too).
enum SystemError : int {
  kNoError = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,  // also: closing a standard handle
  kNoMoreFiles = 18,
  kBadName = 19,        // empty name or longer than 64 characters
  kDiskFull = 21,       // a write stored fewer bytes than given
  kDirectoryFull = 22,  // create refused and the name does not exist
  kEndOfFile = 23,      // read at end of file
  kBufferProblem = 27,  // empty buffer or text; buffer filled without a line end
  kLockViolation = 30,
  kSharingViolation = 31,
  kReadOnlyFile = 32,  // create refused because the file is read-only
};

// The code for a system error number (numbers above 33 count as 33).
std::int16_t SystemErrorCode(int number);
// The code for a device error number (numbers above 13 count as 13).
std::int16_t CriticalErrorCode(int number);
// The system error number for a POSIX errno value: the one place where errno meets the
// tables.
int SystemErrorForErrno(int err);
// What a code means, in a few plain words ("access denied", "disk full").
std::string_view DescribeFileError(std::int16_t code);
// What a failure means, in a few plain words: told from the system's own error `err` (an
// errno value, 0 when there was none) where that names the cause more exactly than the
// code can, else from the code. A create refused for lack of permission thus reads
// "permission denied", where its code says "directory full" as DOS did.
std::string_view DescribeFileProblem(std::int16_t code, int err);

}  // namespace zz::dosfile
