#pragma once
// Where the whole-program fuzz target runs each input: a directory of the process's own
// with a fresh working directory per input, made the current one for the input's run, and
// the files of the input's start made in it.
#include <string>
#include <vector>

#include "program_input.h"

namespace zz::fuzz {

// Made on first use, under $TMPDIR (or /tmp); removed when the process ends normally.
// Between inputs the process is back in the directory it started in, where its caller's
// relative paths (the corpus, the inputs to replay) lead.
class Workspace {
 public:
  Workspace();
  ~Workspace();
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  // A directory the checks may use for their own files.
  std::string scratch() const { return base_ + "/scratch"; }
  // An empty working directory for the next input, made the current one.
  void enterFreshRun();
  void leaveRun();

 private:
  std::string run() const { return base_ + "/run"; }
  int home_;
  std::string base_;
};

Workspace& Space();

// The input's run in the fresh working directory, left however the run ends.
class InRun {
 public:
  explicit InRun(Workspace& space) : space_(space) { space_.enterFreshRun(); }
  ~InRun() { space_.leaveRun(); }
  InRun(const InRun&) = delete;
  InRun& operator=(const InRun&) = delete;

 private:
  Workspace& space_;
};

// Makes the start's files and directories in the current directory; a name the file
// system refuses (one too long) is left out.
void MakeFiles(const std::vector<StartFile>& files);

}  // namespace zz::fuzz
