#pragma once
// The real binary started in a child process, for the faults of its start: what it is
// given to begin with is set up by the test, and what it says on standard error is kept.
#include <unistd.h>

#include <functional>
#include <string>

#include "fault_support.h"
#include "support/pty_session.h"
#include "support/read_file.h"

namespace zz::faults {

struct ProgramEnding {
  int status = 0;      // as InChild gives it
  std::string errors;  // what it wrote to standard error
};

// Runs the program in `directory` after `prepare` has set up, in the child, its standard
// input and output and its environment.
inline ProgramEnding RunProgramInChild(const std::string& directory,
                                       const std::function<void()>& prepare) {
  int errors[2];
  if (pipe(errors) != 0) return {-1, "no pipe"};
  const int status = InChild(
      [&] {
        prepare();
        dup2(errors[1], STDERR_FILENO);
        close(errors[0]);
        if (chdir(directory.c_str()) != 0) return 126;
        execl(testing::ProgramPath(), "zurazore", static_cast<char*>(nullptr));
        return 127;
      },
      10);
  close(errors[1]);
  ProgramEnding ending{status, testing::ReadToEnd(errors[0])};
  close(errors[0]);
  return ending;
}

}  // namespace zz::faults
