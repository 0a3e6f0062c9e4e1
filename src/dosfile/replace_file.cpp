// Replacing a file's whole content without ever losing the old one: the new bytes go to a
// temporary file beside it, are flushed to the disk, and take the name by rename, which
// the file system performs at once or not at all.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dosfile/dos_names.h"
#include "dosfile/error_codes.h"
#include "dosfile/file_services.h"
#include "dosfile/links.h"
#include "dosfile/posix_io.h"
#include "dosfile/temporary_files.h"

namespace zz::dosfile {
namespace {

constexpr int kTemporaryAttempts = 100;

// Flushes the directory entry of the rename. A directory that cannot be opened for it,
// or a file system that cannot flush directories, leaves nothing to do.
int FlushDirectory(const std::string& dir) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  int err = fsync(fd) == 0 ? 0 : errno;
  close(fd);
  return (err == EINVAL || err == EROFS) ? 0 : err;
}

// Gives the replacement the old file's owner and group where this process may: root may
// give both, the owner of a file only a group it belongs to (EPERM for the owner, so the
// group is tried alone). What cannot be kept is the saver's, as with any new file.
void KeepOwnership(int fd, const struct stat& old) {
  if (fchown(fd, old.st_uid, old.st_gid) == 0) return;
  (void)fchown(fd, static_cast<uid_t>(-1), old.st_gid);
}

// Writes the content into the open temporary file with the given mode and flushes it.
// Returns 0 or the errno.
int FillTemporary(int fd, const struct stat* old, std::string_view content) {
  if (old != nullptr) {
    // Owner and group first: changing them clears set-id bits, which the mode puts back.
    KeepOwnership(fd, *old);
    if (fchmod(fd, old->st_mode & 07777) != 0) return errno;
  }
  if (int err = posix::WriteAll(fd, content); err != 0) return err;
  if (fsync(fd) != 0) return errno;
  return 0;
}

}  // namespace

void FileServices::ReplaceFile(std::string_view name, std::string_view content) {
  if (!Begin(name)) return;
  const std::string named = names::ResolveName(directory_, name);
  std::string target = named;
  if (int err = links::FollowLinks(target); err != 0) return RecordErrno(err);

  struct stat old;
  // lstat: the name was no link a moment ago, and one put there since is not followed.
  bool exists = lstat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return RecordErrno(errno);
  // A link that leads nowhere is refused like a file that may not be written, because
  // writing there would make a file somewhere else.
  if (!exists && target != named) return Record(kAccessDenied);
  if (exists && !S_ISREG(old.st_mode)) return Record(kAccessDenied, posix::NotAFileErrno(old));
  if (exists && posix::IsReadOnly(old)) return Record(kReadOnlyFile);

  temporary::RemoveStale(target);

  // A new file gets 0666 less the umask from the kernel, an existing one its old bits.
  std::string temporaryPath;
  int fd = -1;
  for (int attempt = 0; attempt < kTemporaryAttempts && fd < 0; ++attempt) {
    temporaryPath = temporary::PathFor(target);
    fd = open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0 && errno == ENOENT) return Record(kPathNotFound, ENOENT);  // no such directory
    if (fd < 0 && errno != EEXIST) {
      const int err = errno;
      const int number = SystemErrorForErrno(err);
      return Record(number == kAccessDenied ? posix::CreateRefusal(target) : number, err);
    }
  }
  if (fd < 0) return Record(kAccessDenied, EEXIST);

  int err = FillTemporary(fd, exists ? &old : nullptr, content);
  int closeErr = posix::Close(fd);
  if (err == 0) err = closeErr;
  if (err == 0 && rename(temporaryPath.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) {
    unlink(temporaryPath.c_str());
    return RecordErrno(err);
  }
  // The new content is in place now; a failed flush of the directory is still told,
  // because the rename might not survive a crash.
  if (int dirErr = FlushDirectory(names::DirectoryOf(target)); dirErr != 0) RecordErrno(dirErr);
}

}  // namespace zz::dosfile
