#pragma once
// Small POSIX helpers shared by the file services: a descriptor that closes itself, whole
// transfers that survive interruptions and short counts, and the DOS idea of a read-only
// file.
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace zz::dosfile::posix {

// A descriptor that is closed when it goes.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) reset(std::exchange(other.fd_, -1));
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return fd_; }
  bool open() const { return fd_ >= 0; }
  // Gives the descriptor up without closing it.
  int release() { return std::exchange(fd_, -1); }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

// DOS's read-only attribute: a file that nobody may write. Root could still write it on
// Linux, so the mode bits decide, not the answer to an open.
inline bool IsReadOnly(const struct stat& st) {
  return (st.st_mode & 0222) == 0;
}

// The errno the system gives for an entry that is not a regular file where one is
// wanted, for the refusals these services make before asking it: EISDIR for a directory;
// 0 for the other kinds, which the system would simply have opened.
inline int NotAFileErrno(const struct stat& st) {
  return S_ISDIR(st.st_mode) ? EISDIR : 0;
}

// Writes all bytes, going on after short writes and interruptions. Returns 0 or the
// errno; a write that stores nothing counts as ENOSPC.
int WriteAll(int fd, std::string_view bytes);

// Reads up to `length` bytes at `offset` into `out` (stopping early only at the end of
// the file). Returns 0 or the errno.
int ReadAt(int fd, off_t offset, std::size_t length, std::string& out);

// Closes a descriptor. Returns 0 or the errno; an interruption counts as closed, since
// Linux has released the descriptor by then.
int Close(int fd);

// The system error number for a create that the system refused with access denied:
// directory full when `name` does not exist in the directory `dir` (a descriptor),
// read-only file when it is one, else access denied.
int CreateRefusal(int dir, const std::string& name);

}  // namespace zz::dosfile::posix
