#pragma once
// Symbolic links as the kernel follows them where protected_symlinks is on: in a directory
// that is sticky and world-writable (such as /tmp) a link is followed only when it belongs
// to the user who follows it or to the directory's owner, so that nobody can plant a link
// there that leads someone else's program to a file of their choosing. The file services
// keep to this rule whether or not the system has the setting on.
#include <sys/types.h>

#include <string>

namespace zz::dosfile::links {

// The kernel's rule: whether `user` (the effective uid) may follow a link owned by
// `linkOwner` in a directory owned by `directoryOwner` with `directoryMode`. Root is no
// exception.
bool MayFollowLink(uid_t linkOwner, uid_t directoryOwner, mode_t directoryMode, uid_t user);

// Follows the symbolic links from `path`, one at a time, by that rule. Returns 0 with
// `path` set to the first entry on the way that is not a link (it need not exist); EACCES
// when the rule refuses a link; ELOOP after more links than Linux follows; or the errno of
// a call that failed. The directories on the way are left to the system.
int FollowLinks(std::string& path);

// Whether the rule refuses a link on the way from `path`, which is otherwise left to the
// system to follow.
bool Refused(const std::string& path);

}  // namespace zz::dosfile::links
