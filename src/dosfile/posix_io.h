#pragma once
// Small POSIX helpers shared by the file services: whole transfers that survive
// interruptions and short counts, and the DOS idea of a read-only file.
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>

namespace zz::dosfile::posix {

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
// directory full when the name does not exist, read-only file when it is one, else
// access denied.
int CreateRefusal(const std::string& path);

}  // namespace zz::dosfile::posix
