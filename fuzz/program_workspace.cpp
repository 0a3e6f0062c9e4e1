/*
 * Gives each fuzz input an empty directory to run in and afterwards puts the process back where it
 * started. The constructor makes a private base directory; enterFreshRun() empties and enters the
 * run directory in it, and leaveRun() returns through the descriptor opened at construction.
 * MakeFiles() works on relative names, so it belongs between those two calls.
 */
#include "program_workspace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "program_failure.h"

namespace zz::fuzz {

Workspace::Workspace() : home_(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  Require(home_ >= 0, "cannot note the directory the process started in");
  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/zz-fuzz-program-XXXXXX";
  // mkdtemp() writes the chosen name over the X's in place, so pattern holds the real path
  // afterwards.
  if (mkdtemp(pattern.data()) == nullptr) Fail("cannot make a directory to work in");
  base_ = pattern;
  Require(mkdir(scratch().c_str(), 0700) == 0, "cannot make the scratch directory");
}

Workspace::~Workspace() {
  std::error_code ignored;
  std::filesystem::current_path(base_, ignored);
  std::filesystem::remove_all(base_, ignored);
}

void Workspace::enterFreshRun() {
  std::error_code failed;
  // A missing directory is no error to remove_all(), so the first run passes too.
  std::filesystem::remove_all(run(), failed);
  Require(!failed && mkdir(run().c_str(), 0700) == 0, "cannot make a working directory");
  Require(chdir(run().c_str()) == 0, "cannot enter the working directory");
}

void Workspace::leaveRun() {
  Require(fchdir(home_) == 0, "cannot go back to the starting directory");
}

Workspace& Space() {
  static Workspace workspace;
  return workspace;
}

void MakeFiles(const std::vector<StartFile>& files) {
  for (const StartFile& file : files) {
    if (file.directory) {
      mkdir(file.name.c_str(), file.readOnly ? 0555 : 0755);
      continue;
    }
    // The "x" makes fopen() fail on an existing name, so a duplicate keeps its first content.
    FILE* out = std::fopen(file.name.c_str(), "wbx");
    if (out == nullptr) continue;
    const bool written =
        std::fwrite(file.content.data(), 1, file.content.size(), out) == file.content.size();
    // fclose() comes first in the condition so that the stream is closed even after a short write.
    Require(std::fclose(out) == 0 && written, "cannot write a file of the start");
    if (file.readOnly) Require(chmod(file.name.c_str(), 0444) == 0, "cannot make a file read-only");
  }
}

}  // namespace zz::fuzz
