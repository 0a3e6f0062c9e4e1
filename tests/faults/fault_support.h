#pragma once
// What the fault tests share: the bytes a save writes, the program pointed at a directory,
// a look at what the directory holds, and running a piece of work in a child process
// (under a limit, as another user, or killed part way).
#include <functional>
#include <string>
#include <vector>

#include "core/program.h"
#include "core/tables.h"

namespace zz::faults {

// The file a save writes for these colours and this palette.
std::string SavedFile(const core::ColourScheme& scheme, const core::PaletteTable& palette);
// The file a load creates when the configuration is missing: the element lines only.
std::string CreatedFile(const core::ColourScheme& scheme);

// The names in a directory (not its subdirectories), sorted.
std::vector<std::string> Entries(const std::string& dir);

// Runs `body` in a forked child and gives back its exit status (0 to 255), or minus the
// number of the signal that ended it. The child is ended by SIGALRM after `seconds`, so
// work that blocks shows as -SIGALRM instead of hanging the test.
int InChild(const std::function<int()>& body, unsigned seconds = 20);

// InChild's status when the child could not become an unprivileged user that reaches
// the directory.
inline constexpr int kCannotDropPrivileges = 200;
// Runs `body` in a child as the unprivileged user 65534 (when started as root), for
// permissions that root would otherwise pass; `dir` must be readable and searchable then.
int AsUnprivileged(const std::function<int()>& body, const std::string& dir);

}  // namespace zz::faults
