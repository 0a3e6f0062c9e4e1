#pragma once
// Symbolic links as the kernel follows them where protected_symlinks is on: in a directory
// that is sticky and world-writable (such as /tmp) a link is followed only when it belongs
// to the user who follows it or to the directory's owner, so that nobody can plant a link
// there that leads someone else's program to a file of their choosing. The file services
// keep to this rule whether or not the system has the setting on, for every link on the
// way to a file: the name itself, each directory the name passes through, and whatever
// the links lead through in turn.
//
// No call here lets the system follow a link. A path is walked one name at a time from
// the working directory (or the root), each name looked up in a directory held open and
// opened without following; a link is checked and read through a descriptor of the link
// itself. The file at the end is then opened by its name in its directory, again without
// following, and must be the very file the walk looked at, so a link or another file
// swapped in between the look and the open is refused by the open itself.
#include <sys/stat.h>
#include <sys/types.h>

#include <string>

#include "dosfile/posix_io.h"

namespace zz::dosfile::links {

// The kernel's rule: whether `user` (the effective uid) may follow a link owned by
// `linkOwner` in a directory owned by `directoryOwner` with `directoryMode`. Root is no
// exception.
bool MayFollowLink(uid_t linkOwner, uid_t directoryOwner, mode_t directoryMode, uid_t user);

// Where a walk ended: the directory that holds the last name, held open (O_PATH, which
// the *at calls take), and that name in it.
struct Entry {
  posix::Descriptor directory;
  std::string name;
  bool exists = false;       // the name is there (and is no link)
  posix::Descriptor self;    // the entry itself (O_PATH), while it exists
  struct stat status {};     // its status, while it exists
  bool throughLink = false;  // a link was followed on the way
};

// Walks `path`, following each link on the way by the rule. Returns 0 with `entry` (whose
// last name need not exist); EACCES when the rule refuses a link; ENOENT when a directory
// on the way is missing; ENOTDIR when a name on the way is no directory; ELOOP after more
// links than Linux follows (40); or the errno of a call that failed. A path that ends in a
// slash ends at its directory, as "name/." would.
int Walk(const std::string& path, Entry& entry);

// Opens the entry a walk found (it must exist) for `access` (O_RDONLY, O_WRONLY or O_RDWR;
// nothing that acts at the open, such as O_TRUNC, since the check comes after it), with
// O_NOFOLLOW, O_NOCTTY, O_NONBLOCK and O_CLOEXEC, and only if it is still the file the
// walk looked at. Returns the descriptor with its status in `opened`, or -1 with errno:
// ELOOP when a link has taken the name, ESTALE when another file has, so that the caller
// walks again; or the errno of the open.
int OpenWalked(const Entry& entry, int access, struct stat& opened);

// How often an operation walks again when the name changes under it before it gives up.
inline constexpr int kWalkAttempts = 40;

}  // namespace zz::dosfile::links
