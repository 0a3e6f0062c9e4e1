#include "dosfile/error_codes.h"

#include <array>
#include <cerrno>
#include <map>
#include <mutex>
#include <string>

namespace zz::dosfile {
namespace {

// Code for each system error number 0 to 33.
// clang-format off
constexpr std::array<std::int16_t, 34> kSystemCodes = {
    0,   127, 53,  76,  78,  75,  52,  127, 127, 127,  // 0 to 9
    127, 127, 127, 127, 127, 77,  75,  74,  53,  64,   // 10 to 19
    58,  61,  67,  62,  80,  81,  82,  83,  84,  73,   // 20 to 29
    85,  86,  87,  127,                                // 30 to 33
};
// clang-format on

// Code for each device error number 0 to 13.
constexpr std::array<std::int16_t, 14> kCriticalCodes = {
    70, 68, 71, 57, 57, 57, 57, 72, 57, 27, 25, 57, 57, 127,
};

struct Description {
  std::int16_t code;
  std::string_view words;
};

// Every code the two tables can give. Some codes stand for two causes (a system meaning
// and the failure these services record under the same number); the words name the one
// a user of these services meets.
constexpr std::array<Description, 30> kDescriptions = {{
    {0, "no error"},
    {25, "write fault"},
    {27, "printer out of paper"},
    {52, "invalid file handle"},
    {53, "file not found"},
    {57, "device error"},
    {58, "unknown device"},
    {61, "disk full"},
    {62, "end of file"},
    {64, "bad file name"},
    {67, "directory full"},
    {68, "unknown device"},
    {70, "write-protected disk"},
    {71, "drive not ready"},
    {72, "unknown media type"},
    {73, "device fault"},
    {74, "not the same device"},
    {75, "access denied"},
    {76, "path not found"},
    {77, "invalid drive"},
    {78, "too many open files"},
    {80, "bad request length"},
    {81, "seek error"},
    {82, "unknown media type"},
    {83, "a line is too long"},  // or an empty buffer or text, which no user meets
    {84, "printer out of paper"},
    {85, "lock violation"},
    {86, "sharing violation"},
    {87, "read-only file"},
    {127, "system error"},
}};

struct ErrnoDescription {
  int err;
  std::string_view words;
};

// The system errors whose words say more than the code they map to. ENOENT is not here:
// the code tells a missing file from a missing directory, which ENOENT does not.
constexpr std::array<ErrnoDescription, 18> kErrnoDescriptions = {{
    {EACCES, "permission denied"},
    {EPERM, "permission denied"},
    {EROFS, "read-only file system"},
    {ENOSPC, "no space left on device"},
    {EDQUOT, "disk quota exceeded"},
    {EFBIG, "file too large"},
    {EISDIR, "a directory is in the way"},
    {ENOTDIR, "part of the path is not a directory"},
    {ELOOP, "too many symbolic links"},
    {ENAMETOOLONG, "name too long"},
    {EMFILE, "too many open files"},
    {ENFILE, "too many open files"},
    {EIO, "input/output error"},
    {ETXTBSY, "file busy"},
    {EBUSY, "device busy"},
    {ENXIO, "no such device"},
    {ENODEV, "no such device"},
    {ENOMEM, "out of memory"},
}};

}  // namespace

std::int16_t SystemErrorCode(int number) {
  if (number < 0 || number > 33) number = 33;
  return kSystemCodes[static_cast<std::size_t>(number)];
}

std::int16_t CriticalErrorCode(int number) {
  if (number < 0 || number > 13) number = 13;
  return kCriticalCodes[static_cast<std::size_t>(number)];
}

// Linux has no critical errors of its own: device trouble arrives as an ordinary errno
// and is mapped here like everything else. The choices:
// - ENOENT is "file not found"; anything wrong with the way to the file (a component
//   that is not a directory, a loop of links, a name the system finds too long) is
//   "path not found".
// - Every refusal (permissions, a directory or other non-file where a file is wanted, a
//   read-only file system, a name taken meanwhile) is "access denied"; the callers
//   refine it where DOS did (read-only file, directory full).
// - A file that is busy (an executable being run, a busy device) is a sharing
//   violation, a lock that blocks the access a lock violation: the numbers these
//   services record for DOS's extended errors 32 and 33.
// - Running out of space or quota and hitting the file size limit are "disk full".
// - EIO is the device failing during the transfer: "write fault", which reads as a
//   device fault for reads as well. A missing device or unit is "unrecognised unit".
// - Anything else is "invalid function", whose code says only that the system failed.
int SystemErrorForErrno(int err) {
  switch (err) {
    case 0:
      return kNoError;
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case EEXIST:
      return kAccessDenied;
    case EBADF:
      return kInvalidHandle;
    case ENOMEM:
      return 8;  // insufficient memory
    case EXDEV:
      return 17;  // not the same device
    case ENXIO:
    case ENODEV:
      return 20;  // unrecognised unit
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return kDiskFull;
    case ESPIPE:
    case EOVERFLOW:
      return 25;  // seek error
    case EIO:
      return 29;  // write fault
    case EAGAIN:
      return kLockViolation;
    case ETXTBSY:
    case EBUSY:
      return kSharingViolation;
    default:
      return 1;  // invalid function
  }
}

std::string_view DescribeFileError(std::int16_t code) {
  for (const Description& d : kDescriptions) {
    if (d.code == code) return d.words;
  }
  // Codes no table gives: the words keep their number. Each text is made once and kept,
  // so the view stays valid for the whole run.
  static std::mutex mutex;
  static std::map<std::int16_t, std::string> others;
  std::lock_guard<std::mutex> lock(mutex);
  auto [it, added] = others.try_emplace(code);
  if (added) it->second = "file error " + std::to_string(code);
  return it->second;
}

std::string_view DescribeFileProblem(std::int16_t code, int err) {
  if (code != 0 && err != 0) {
    for (const ErrnoDescription& d : kErrnoDescriptions) {
      if (d.err == err) return d.words;
    }
  }
  return DescribeFileError(code);
}

}  // namespace zz::dosfile
