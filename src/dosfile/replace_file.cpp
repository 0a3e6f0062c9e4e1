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

// Flushes the directory entry of the rename. A directory that cannot be opened for it
// (one the user may not read), or a flush that fails, leaves the rename as the file
// system keeps it: the new content is in place either way.
void FlushDirectory(int directory) {
  const posix::Descriptor fd(openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.open()) (void)fsync(fd.get());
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
  // The file the name leads to, by the rule for links. Nothing below follows a link: a
  // link put in the file's place after this walk is replaced by the rename, not followed.
  links::Entry target;
  if (int err = links::Walk(names::ResolveName(directory_, name), target); err != 0) {
    return err == ENOENT ? Record(kPathNotFound, ENOENT) : RecordErrno(err);
  }
  const int dir = target.directory.get();
  const struct stat& old = target.status;
  // A link that leads nowhere is refused like a file that may not be written, because
  // writing there would make a file somewhere else.
  if (!target.exists && target.throughLink) return Record(kAccessDenied);
  if (target.exists && !S_ISREG(old.st_mode)) {
    return Record(kAccessDenied, posix::NotAFileErrno(old));
  }
  if (target.exists && posix::IsReadOnly(old)) return Record(kReadOnlyFile);

  temporary::RemoveStale(dir, target.name);

  // A new file gets 0666 less the umask from the kernel, an existing one its old bits.
  std::string temporaryName;
  posix::Descriptor fd;
  for (int attempt = 0; attempt < kTemporaryAttempts && !fd.open(); ++attempt) {
    temporaryName = temporary::NameFor(target.name);
    fd.reset(openat(dir, temporaryName.c_str(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666));
    if (!fd.open() && errno == ENOENT) return Record(kPathNotFound, ENOENT);  // directory gone
    if (!fd.open() && errno != EEXIST) {
      const int err = errno;
      const int number = SystemErrorForErrno(err);
      return Record(number == kAccessDenied ? posix::CreateRefusal(dir, target.name) : number, err);
    }
  }
  if (!fd.open()) return Record(kAccessDenied, EEXIST);

  int err = FillTemporary(fd.get(), target.exists ? &old : nullptr, content);
  const int closeErr = posix::Close(fd.release());
  if (err == 0) err = closeErr;
  if (err == 0 && renameat(dir, temporaryName.c_str(), dir, target.name.c_str()) != 0) {
    err = errno;
  }
  if (err != 0) {
    unlinkat(dir, temporaryName.c_str(), 0);
    return RecordErrno(err);
  }
  // From the rename on the file holds its new content: the save has succeeded, whatever
  // the flush of the directory says.
  FlushDirectory(dir);
}

}  // namespace zz::dosfile
