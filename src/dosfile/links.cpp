#include "dosfile/links.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dosfile/dos_names.h"

namespace zz::dosfile::links {
namespace {

constexpr int kMaxLinks = 40;       // as many as Linux follows before it gives ELOOP
constexpr int kNoLongerALink = -1;  // the entry changed since it was looked at

// Reads the link at `path` in the directory `parent` if the rule lets this process
// follow it. The owner is checked on the link that is read (both through one descriptor
// of the link itself), so that a link swapped in between cannot slip past the check.
// Returns 0 with the link's text in `target`, kNoLongerALink, or the errno.
int ReadLink(const std::string& path, const struct stat& parent, std::string& target) {
  const int fd = open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno;
  char text[PATH_MAX];
  struct stat link;
  int err = 0;
  ssize_t n = -1;
  if (fstat(fd, &link) != 0) {
    err = errno;
  } else if (!S_ISLNK(link.st_mode)) {
    err = kNoLongerALink;
  } else if (!MayFollowLink(link.st_uid, parent.st_uid, parent.st_mode, geteuid())) {
    err = EACCES;
  } else if ((n = readlinkat(fd, "", text, sizeof text)) < 0) {
    err = errno;
  } else if (static_cast<std::size_t>(n) >= sizeof text) {
    err = ENAMETOOLONG;  // perhaps cut; the system follows no link that long
  } else if (n == 0) {
    err = ENOENT;
  }
  close(fd);
  if (err == 0) target.assign(text, static_cast<std::size_t>(n));
  return err;
}

}  // namespace

bool MayFollowLink(uid_t linkOwner, uid_t directoryOwner, mode_t directoryMode, uid_t user) {
  if (linkOwner == user) return true;
  constexpr mode_t kShared = S_ISVTX | S_IWOTH;
  if ((directoryMode & kShared) != kShared) return true;
  return linkOwner == directoryOwner;
}

int FollowLinks(std::string& path) {
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat entry;
    if (lstat(path.c_str(), &entry) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISLNK(entry.st_mode)) return 0;
    const std::string dir = names::DirectoryOf(path);
    struct stat parent;
    if (stat(dir.c_str(), &parent) != 0) return errno;
    std::string next;
    const int err = ReadLink(path, parent, next);
    if (err == kNoLongerALink) continue;  // looked at again, as one more step
    if (err != 0) return err;
    path = next.front() == '/' ? next : (dir == "/" ? "" : dir) + "/" + next;
  }
  return ELOOP;
}

bool Refused(const std::string& path) {
  std::string followed = path;
  return FollowLinks(followed) == EACCES;
}

}  // namespace zz::dosfile::links
