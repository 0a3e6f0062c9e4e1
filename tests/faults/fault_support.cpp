/*
 * Builds expected file text from the core's own line writers and runs work in forked children
 * whose end is folded into one int. AsUnprivileged wraps its body in a change of user and hands it
 * to InChild, so both report alike, with -1000 for a failed fork.
 */
#include "fault_support.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "core/config/configuration_format.h"

namespace zz::faults {

std::string SavedFile(const core::ColourScheme& scheme, const core::PaletteTable& palette) {
  return CreatedFile(scheme) + core::PaletteLine(palette);
}

std::string CreatedFile(const core::ColourScheme& scheme) {
  std::string text;
  for (int e = 1; e <= core::kElementCount; ++e) text += core::ElementLine(e, ElementOf(scheme, e));
  return text;
}

std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

int InChild(const std::function<int()>& body, unsigned seconds) {
  const pid_t pid = fork();
  if (pid < 0) return -1000;
  if (pid == 0) {
    alarm(seconds);
    _exit(body());  // no exit handlers: the child must not run the test program's
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  // Only the low eight bits of the body's result arrive, so 256 would read as 0.
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return WIFSIGNALED(status) ? -WTERMSIG(status) : -1000;
}

int AsUnprivileged(const std::function<int()>& body, const std::string& dir) {
  return InChild([&] {
    if (geteuid() == 0) {
      // The user id goes last: once root is given up, the two group calls would be refused.
      if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) {
        return kCannotDropPrivileges;
      }
    }
    if (access(dir.c_str(), R_OK | X_OK) != 0) return kCannotDropPrivileges;
    return body();
  });
}

}  // namespace zz::faults
