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
#include "dosfile/line_split.h"
#include "dosfile/links.h"
#include "dosfile/posix_io.h"

namespace zz::dosfile {
namespace {

constexpr std::size_t kResultNameLength = 12;
// Descriptors 0 to 4 would look like the standard handles, which are never closed here.
constexpr int kFirstHandle = 5;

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

// The system error number of a walk that failed (links.h): a missing directory on the
// way is a path not found, as DOS told it apart from a missing file.
int WalkFailure(int err) {
  return err == ENOENT ? kPathNotFound : SystemErrorForErrno(err);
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

bool FileServices::FileExists(std::string_view pattern) {
  if (!Begin(pattern)) return false;
  std::vector<std::string> found;
  int err = 0;
  int number = Search(directory_, pattern, found, err);
  if (number == kNoError) return true;
  if (number != kFileNotFound) Record(number, err);
  return false;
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
  const std::string path = names::ResolveName(directory_, name);
  for (int attempt = 0; attempt < links::kWalkAttempts; ++attempt) {
    links::Entry entry;
    if (int err = links::Walk(path, entry); err != 0) return Record(WalkFailure(err), err);
    // A dangling link: creating would make its target somewhere else, maybe outside this
    // directory. Refused like a file that may not be written.
    if (!entry.exists && entry.throughLink) return Record(kAccessDenied);
    const struct stat& seen = entry.status;
    if (entry.exists && !S_ISREG(seen.st_mode)) {
      return Record(kAccessDenied, posix::NotAFileErrno(seen));
    }
    if (entry.exists && posix::IsReadOnly(seen)) return Record(kReadOnlyFile);

    // An existing file is opened as the file the walk saw, a new one with O_EXCL: a name
    // that changes hands meanwhile is walked again, never followed.
    struct stat st;
    const int dir = entry.directory.get();
    const int fd = entry.exists
                       ? links::OpenWalked(entry, O_WRONLY, st)
                       : openat(dir, entry.name.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | kOpenFlags, 0666);
    if (fd < 0) {
      const int err = errno;
      if (err == ELOOP || err == ESTALE || err == EEXIST) continue;
      const int number = SystemErrorForErrno(err);
      return Record(number == kAccessDenied ? posix::CreateRefusal(dir, entry.name) : number, err);
    }
    // The checks again on what was opened, in case its mode changed meanwhile.
    int number = kNoError;
    int err = 0;
    if (entry.exists && posix::IsReadOnly(st)) {
      number = kReadOnlyFile;
    } else if (ftruncate(fd, 0) != 0) {
      err = errno;
      number = SystemErrorForErrno(err);
    }
    const int closeErr = posix::Close(fd);
    if (number == kNoError) return RecordErrno(closeErr);
    return Record(number, err);
  }
  Record(kAccessDenied);  // the name kept changing hands
}

void FileServices::OpenFile(std::string_view name, Handle& handle, Access access) {
  handle = kNoFile;
  const bool writing = access == Access::kReadWrite;
  if (!Begin(name)) return;
  const std::string path = names::ResolveName(directory_, name);
  int fd = -1;
  for (int attempt = 0; attempt < links::kWalkAttempts && fd < 0; ++attempt) {
    links::Entry entry;
    if (int err = links::Walk(path, entry); err != 0) return Record(WalkFailure(err), err);
    if (!entry.exists) return Record(kFileNotFound, ENOENT);
    // Looked at before the open, so that opening a device never happens at all.
    if (!S_ISREG(entry.status.st_mode) || (writing && posix::IsReadOnly(entry.status))) {
      return Record(kAccessDenied, posix::NotAFileErrno(entry.status));
    }
    struct stat st;
    fd = links::OpenWalked(entry, writing ? O_RDWR : O_RDONLY, st);
    if (fd < 0 && errno != ELOOP && errno != ESTALE) return RecordErrno(errno);
    if (fd >= 0 && writing && posix::IsReadOnly(st)) {
      close(fd);
      return Record(kAccessDenied);
    }
  }
  if (fd < 0) return Record(kAccessDenied);  // the name kept changing hands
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
  const LineTaken line = TakeLine(bytes, length);
  if (lseek(fd, start + static_cast<off_t>(line.consumed), SEEK_SET) < 0) {
    RecordErrno(errno);
  } else if (line.filled) {
    Record(kBufferProblem);  // the line did not fit; what was read is still given back
  }
  return std::string(line.text);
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
