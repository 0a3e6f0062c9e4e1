#include "dosfile/links.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace zz::dosfile::links {
namespace {

constexpr int kMaxLinks = 40;  // as many as Linux follows before it gives ELOOP
constexpr int kLookFlags = O_PATH | O_NOFOLLOW | O_CLOEXEC;

// Splits the first name off `rest`: the name, and in `rest` what follows its slashes.
std::string_view FirstName(std::string_view& rest) {
  const std::size_t slash = rest.find('/');
  const std::string_view name = rest.substr(0, slash);
  rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
  while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  return name;
}

// The link open as `link` in the directory `directory`, read if the rule lets this
// process follow it. Returns 0 with its text in `text`, or the errno.
int ReadLink(int directory, int link, const struct stat& linkStatus, std::string& text) {
  struct stat parent;
  if (fstat(directory, &parent) != 0) return errno;
  if (!MayFollowLink(linkStatus.st_uid, parent.st_uid, parent.st_mode, geteuid())) return EACCES;
  char buffer[PATH_MAX];
  const ssize_t n = readlinkat(link, "", buffer, sizeof buffer);
  if (n < 0) return errno;
  if (static_cast<std::size_t>(n) >= sizeof buffer) return ENAMETOOLONG;  // perhaps cut
  if (n == 0) return ENOENT;
  text.assign(buffer, static_cast<std::size_t>(n));
  return 0;
}

}  // namespace

bool MayFollowLink(uid_t linkOwner, uid_t directoryOwner, mode_t directoryMode, uid_t user) {
  if (linkOwner == user) return true;
  constexpr mode_t kShared = S_ISVTX | S_IWOTH;
  if ((directoryMode & kShared) != kShared) return true;
  return linkOwner == directoryOwner;
}

int Walk(const std::string& path, Entry& entry) {
  entry = Entry{};
  // What is left to walk; a link's text takes the place of its name in it.
  std::string rest = path;
  int links = 0;
  for (;;) {
    if (!rest.empty() && rest.back() == '/') rest += '.';
    if (!rest.empty() && rest.front() == '/') {
      entry.directory.reset(open("/", kLookFlags | O_DIRECTORY));
      rest.erase(0, rest.find_first_not_of('/'));
      if (rest.empty()) rest = ".";
    } else if (!entry.directory.open()) {
      entry.directory.reset(open(".", kLookFlags | O_DIRECTORY));
    }
    if (!entry.directory.open()) return errno;

    std::string_view left = rest;
    const std::string name(FirstName(left));
    const bool last = left.empty();
    posix::Descriptor found(openat(entry.directory.get(), name.c_str(), kLookFlags));
    if (!found.open()) {
      if (errno != ENOENT || !last) return errno;
      entry.name = name;
      return 0;
    }
    struct stat st;
    if (fstat(found.get(), &st) != 0) return errno;

    if (S_ISLNK(st.st_mode)) {
      if (++links > kMaxLinks) return ELOOP;
      std::string text;
      if (int err = ReadLink(entry.directory.get(), found.get(), st, text); err != 0) return err;
      entry.throughLink = true;
      if (!left.empty()) text += "/" + std::string(left);
      rest = std::move(text);
      continue;
    }
    if (last) {
      entry.name = name;
      entry.exists = true;
      entry.self = std::move(found);
      entry.status = st;
      return 0;
    }
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    entry.directory = std::move(found);
    rest = std::string(left);
  }
}

int OpenWalked(const Entry& entry, int access, struct stat& opened) {
  const int fd = openat(entry.directory.get(), entry.name.c_str(),
                        (access & O_ACCMODE) | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  // The walk holds the file it looked at, so no other file can have its number meanwhile.
  if (fstat(fd, &opened) != 0 || opened.st_dev != entry.status.st_dev ||
      opened.st_ino != entry.status.st_ino) {
    close(fd);
    errno = ESTALE;
    return -1;
  }
  return fd;
}

}  // namespace zz::dosfile::links
