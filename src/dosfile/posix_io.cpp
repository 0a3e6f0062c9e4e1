/*
 * Repeats raw write and pread calls until a transfer is done or fails, and hands failures back as
 * errno values or, for a refused create, as a system error number.
 */
#include "dosfile/posix_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "dosfile/error_codes.h"

namespace zz::dosfile::posix {

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return ENOSPC;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

int ReadAt(int fd, off_t offset, std::size_t length, std::string& out) {
  out.assign(length, '\0');
  std::size_t got = 0;
  while (got < length) {
    // pread leaves the descriptor's own position alone, so a caller that reads on in sequence must
    // move it itself.
    ssize_t n = pread(fd, out.data() + got, length - got, offset + static_cast<off_t>(got));
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      out.clear();
      return err;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  out.resize(got);
  return 0;
}

int Close(int fd) {
  if (close(fd) == 0 || errno == EINTR) return 0;
  return errno;
}

int CreateRefusal(int dir, const std::string& name) {
  struct stat st;
  // Looks at the name itself, so a symbolic link ends as access denied.
  if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return kDirectoryFull;
  if (S_ISREG(st.st_mode) && IsReadOnly(st)) return kReadOnlyFile;
  return kAccessDenied;
}

}  // namespace zz::dosfile::posix
