#include "dosfile/file_services.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <utility>
#include <vector>

#include "dosfile/dos_names.h"
#include "dosfile/error_codes.h"
#include "dosfile/links.h"
#include "dosfile/posix_io.h"

namespace zz::dosfile {
namespace {

constexpr std::size_t kResultNameLength = 12;
// Descriptors 0 to 4 would look like the standard handles, which are never closed here.
constexpr int kFirstHandle = 5;
constexpr char kCarriageReturn = 13;
constexpr char kEndOfFileMark = 26;

// Every open here is non-blocking and takes no controlling terminal, so that a FIFO or a
// device given as a name is refused after the open instead of hanging in it.
constexpr int kOpenFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// The system error number of a search: 0 when something was found, file not found when
// nothing matched. A directory that cannot be listed because it does not exist is a
// path not found, as DOS's find first gave it. `err` receives the errno of a listing
// that failed.
int Search(const std::string& directory, std::string_view pattern, std::vector<std::string>& found,
           int& err) {
  err = names::FindRegularFiles(directory, pattern, found);
  if (err == ENOENT) return kPathNotFound;
  if (err != 0) return SystemErrorForErrno(err);
  return found.empty() ? kFileNotFound : kNoError;
}

// The system error number for the errno of a call on `path`. A name that does not exist
// is a file not found when its directory is there and a path not found when the
// directory is missing, as DOS told the two apart (and as the searches do).
int NumberForErrno(int err, const std::string& path) {
  if (err != ENOENT) return SystemErrorForErrno(err);
  struct stat st;
  const bool directoryThere =
      stat(names::DirectoryOf(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  return directoryThere ? kFileNotFound : kPathNotFound;
}

// Whether an open descriptor is a regular file; its status goes into `st`.
bool IsRegularFile(int fd, struct stat& st) {
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// Moves a descriptor to a number that can be a handle: 5 or above, at most 32767.
// Returns the new descriptor, or -1 with errno set (the old one is closed either way).
int MoveToHandleRange(int fd) {
  int moved = fd;
  if (fd < kFirstHandle) {
    moved = fcntl(fd, F_DUPFD_CLOEXEC, kFirstHandle);
    int err = errno;
    close(fd);
    errno = err;
    if (moved < 0) return -1;
  }
  if (moved > std::numeric_limits<Handle>::max()) {
    close(moved);
    errno = EMFILE;
    return -1;
  }
  return moved;
}

// Follows the links from `path` by the rule of links.h. Returns 0 with `real` set to the
// entry they lead to and `nofollow` to O_NOFOLLOW, for opening exactly that entry; 0 with
// `real` as `path` and `nofollow` 0 when the system is to follow them itself and tell
// what is wrong (a loop, a missing directory); EACCES when the rule refuses one of them.
int ResolveLinks(const std::string& path, std::string& real, int& nofollow) {
  real = path;
  nofollow = O_NOFOLLOW;
  const int err = links::FollowLinks(real);
  if (err == EACCES) return err;
  if (err != 0) {
    real = path;
    nofollow = 0;
  }
  return 0;
}

}  // namespace

FileServices::FileServices(std::string directory) : directory_(std::move(directory)) {}

FileServices::~FileServices() {
  for (const auto& [handle, fd] : open_) close(fd);
}

void FileServices::Clear() {
  code_ = 0;
  errno_ = 0;
}

bool FileServices::Begin(std::string_view name) {
  Clear();
  if (names::IsUsableName(name)) return true;
  Record(kBadName);
  return false;
}

void FileServices::Record(int number, int err) {
  code_ = SystemErrorCode(number);
  errno_ = code_ == 0 ? 0 : err;
}

void FileServices::RecordErrno(int err) {
  Record(SystemErrorForErrno(err), err);
}

int FileServices::DescriptorOf(Handle handle) const {
  auto it = open_.find(handle);
  return it == open_.end() ? -1 : it->second;
}

std::int16_t FileServices::FileExists(std::string_view pattern) {
  if (!Begin(pattern)) return 0;
  std::vector<std::string> found;
  int err = 0;
  int number = Search(directory_, pattern, found, err);
  if (number == kNoError) return -1;
  if (number != kFileNotFound) Record(number, err);
  return 0;
}

std::int16_t FileServices::CountFiles(std::string_view pattern) {
  if (!Begin(pattern)) return 0;
  std::vector<std::string> found;
  int err = 0;
  int number = Search(directory_, pattern, found, err);
  if (number == kNoError) {
    if (found.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) {
      return std::numeric_limits<std::int16_t>::max();
    }
    return static_cast<std::int16_t>(found.size());
  }
  if (number != kFileNotFound && number != kNoMoreFiles) Record(number, err);
  return 0;
}

std::string FileServices::FirstFileName(std::string_view pattern) {
  std::string result(kResultNameLength, ' ');
  if (!Begin(pattern)) return result;
  std::vector<std::string> found;
  int err = 0;
  int number = Search(directory_, pattern, found, err);
  if (number != kNoError) {
    Record(number, err);
    return result;
  }
  result = found.front();
  result.resize(kResultNameLength, ' ');
  return result;
}

void FileServices::CreateFile(std::string_view name) {
  if (!Begin(name)) return;
  std::string path = names::ResolveName(directory_, name);
  std::string real;
  int nofollow = 0;
  if (ResolveLinks(path, real, nofollow) != 0) return Record(kAccessDenied, EACCES);
  struct stat st;
  bool exists = lstat(path.c_str(), &st) == 0;
  if (exists && S_ISLNK(st.st_mode) && stat(path.c_str(), &st) != 0) {
    // A dangling link: creating would make its target somewhere else, maybe outside
    // this directory. Refused like a file that may not be written.
    return errno == ENOENT ? Record(kAccessDenied) : RecordErrno(errno);
  }
  if (exists && !S_ISREG(st.st_mode)) return Record(kAccessDenied, posix::NotAFileErrno(st));
  if (exists && posix::IsReadOnly(st)) return Record(kReadOnlyFile);

  // An existing file is opened without O_CREAT, a new one with O_EXCL, so that no
  // symbolic link that appears meanwhile is followed into creating a file.
  int fd = exists ? open(real.c_str(), O_WRONLY | kOpenFlags | nofollow)
                  : open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | kOpenFlags, 0666);
  if (fd < 0) {
    const int err = errno;
    int number = NumberForErrno(err, path);
    return Record(number == kAccessDenied ? posix::CreateRefusal(path) : number, err);
  }
  // The checks again on what was opened, in case the name changed hands meanwhile.
  int number = kNoError;
  int err = 0;
  if (!IsRegularFile(fd, st)) {
    number = kAccessDenied;
    err = posix::NotAFileErrno(st);
  } else if (posix::IsReadOnly(st)) {
    number = kReadOnlyFile;
  } else if (ftruncate(fd, 0) != 0) {
    err = errno;
    number = SystemErrorForErrno(err);
  }
  const int closeErr = posix::Close(fd);
  if (number == kNoError) return RecordErrno(closeErr);
  Record(number, err);
}

void FileServices::OpenFile(std::string_view name, Handle& handle, Access access) {
  handle = kNoFile;
  const bool writing = access == Access::kReadWrite;
  if (!Begin(name)) return;
  std::string path = names::ResolveName(directory_, name);
  std::string real;
  int nofollow = 0;
  if (ResolveLinks(path, real, nofollow) != 0) return Record(kAccessDenied, EACCES);
  // Looked at before the open, so that opening a device never happens at all.
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    const int err = errno;
    return Record(NumberForErrno(err, path), err);
  }
  if (!S_ISREG(st.st_mode) || (writing && posix::IsReadOnly(st))) {
    return Record(kAccessDenied, posix::NotAFileErrno(st));
  }

  int fd = open(real.c_str(), (writing ? O_RDWR : O_RDONLY) | kOpenFlags | nofollow);
  if (fd < 0) return RecordErrno(errno);
  if (!IsRegularFile(fd, st) || (writing && posix::IsReadOnly(st))) {
    close(fd);
    return Record(kAccessDenied, posix::NotAFileErrno(st));
  }
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    int err = errno;
    close(fd);
    return RecordErrno(err);
  }
  fd = MoveToHandleRange(fd);
  if (fd < 0) return RecordErrno(errno);
  handle = static_cast<Handle>(fd);
  open_[handle] = fd;
}

std::string FileServices::ReadLine(Handle handle, std::int16_t bufferLength) {
  Clear();
  int fd = DescriptorOf(handle);
  if (fd < 0) {
    Record(kInvalidHandle);
    return {};
  }
  if (bufferLength <= 0) {
    Record(kBufferProblem);
    return {};
  }
  off_t start = lseek(fd, 0, SEEK_CUR);
  if (start < 0) {
    RecordErrno(errno);
    return {};
  }
  std::string bytes;
  auto length = static_cast<std::size_t>(bufferLength);
  if (int err = posix::ReadAt(fd, start, length, bytes); err != 0) {
    RecordErrno(err);
    return {};
  }
  if (bytes.empty()) {
    Record(kEndOfFile);
    return {};
  }
  // A line ends at a carriage return; the byte after it is taken to be the line feed and
  // skipped unread, whatever it is.
  std::size_t cr = bytes.find(kCarriageReturn);
  std::size_t consumed = cr == std::string::npos ? bytes.size() : cr + 2;
  bool filled = cr == std::string::npos && bytes.size() == length;
  if (cr != std::string::npos) bytes.resize(cr);
  if (lseek(fd, start + static_cast<off_t>(consumed), SEEK_SET) < 0) {
    RecordErrno(errno);
  } else if (filled) {
    Record(kBufferProblem);  // the line did not fit; what was read is still given back
  }
  if (!bytes.empty() && bytes.back() == kEndOfFileMark) bytes.pop_back();
  return bytes;
}

void FileServices::WriteText(Handle handle, std::string_view text) {
  Clear();
  if (text.empty()) return Record(kBufferProblem);
  int fd = DescriptorOf(handle);
  if (fd < 0) return Record(kInvalidHandle);
  if (int err = posix::WriteAll(fd, text); err != 0) RecordErrno(err);
}

void FileServices::CloseFile(Handle handle) {
  Clear();
  int fd = DescriptorOf(handle);
  // The standard handles 0 to 4, and handles this service never gave out, stay as they
  // are: closing someone else's descriptor would break what uses it.
  if (handle <= 4 || fd < 0) return Record(kInvalidHandle);
  open_.erase(handle);
  if (int err = posix::Close(fd); err != 0) RecordErrno(err);
}

}  // namespace zz::dosfile
