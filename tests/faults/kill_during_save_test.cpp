// A save killed at any moment: the process running it is traced and killed with SIGKILL
// at its first system call, then at its second, and so on until one run ends on its own.
// After every kill the configuration holds its old content or its new content, whole (or
// is still missing, when it was), a temporary file left behind is found by no search, and
// the next load reads the real file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/configuration_in_use.h"
#include "core/startup.h"
#include "fault_support.h"
#include "pc/scripted_machine.h"
#include "support/temp_dir.h"

namespace zz::faults {
namespace {

// More stops than any save makes; reaching it means the sweep never saw a run end.
constexpr int kMostStops = 5000;
constexpr int kCannotTrace = 201;

enum class Outcome { kKilled, kFinished, kNotTraced };

// Runs `work` in a child and kills it with SIGKILL when it reaches its `stop`-th system
// call stop (entries and exits counted alike, from the start of `work`), or lets it end
// when it makes fewer.
Outcome KillAtStop(int stop, const std::function<void()>& work) {
  const pid_t pid = fork();
  if (pid < 0) return Outcome::kNotTraced;
  if (pid == 0) {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(kCannotTrace);
    raise(SIGSTOP);  // the tracer takes over from here
    work();
    _exit(0);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) return Outcome::kNotTraced;
  ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  int stops = 0;
  long deliver = 0;
  for (;;) {
    if (ptrace(PTRACE_SYSCALL, pid, nullptr, deliver) != 0) break;
    if (waitpid(pid, &status, 0) != pid) break;
    if (WIFEXITED(status) || WIFSIGNALED(status)) return Outcome::kFinished;
    deliver = 0;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      deliver = WSTOPSIG(status);  // an ordinary signal: hand it on
      continue;
    }
    if (++stops == stop) break;
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return Outcome::kKilled;
}

struct Operation {
  const char* what;
  bool fileExistsBefore;
  std::function<void(core::Program&)> run;
  // The file the operation writes when it completes, from the program's colours.
  std::function<std::string(const core::State&)> result;
};

const Operation kOperations[] = {
    {"save over an existing file", true, [](core::Program& p) { core::WriteConfiguration(p); },
     [](const core::State& s) { return SavedFile(s.currentScheme, s.currentPalette); }},
    {"save of a new file", false, [](core::Program& p) { core::WriteConfiguration(p); },
     [](const core::State& s) { return SavedFile(s.currentScheme, s.currentPalette); }},
    {"load that creates the missing file", false,
     [](core::Program& p) { core::LoadConfiguration(p); },
     [](const core::State& s) { return CreatedFile(s.currentScheme); }},
};

TEST(KillDuringSave, FileIsOldOrNewWholeAndLeftoversAreNeverTakenForIt) {
  const auto& gallery = core::BuiltInGallery();
  const core::ColourScheme& oldScheme = gallery[3].scheme;
  const std::string oldFile = SavedFile(oldScheme, core::kDefaultPalette);
  const core::ColourScheme& newScheme = gallery[6].scheme;
  const core::ColourScheme& nextScheme = gallery[2].scheme;  // held by the load after a kill

  for (const Operation& op : kOperations) {
    SCOPED_TRACE(op.what);
    testing::TempDir dir;
    pc::ScriptedMachine sm;
    core::Program program(sm.machine, dir.str());
    program.state.currentScheme = newScheme;
    program.state.currentPalette[7] = 42;
    const std::string newFile = op.result(program.state);
    ASSERT_NE(newFile, oldFile);

    int oldSeen = 0, newSeen = 0, missingSeen = 0, leftovers = 0, stop = 1;
    for (;; ++stop) {
      ASSERT_LT(stop, kMostStops);
      for (const std::string& name : Entries(dir.str())) std::remove((dir / name).c_str());
      if (op.fileExistsBefore) dir.write("QZ0.CFG", oldFile);

      const Outcome run = KillAtStop(stop, [&] { op.run(program); });
      if (run == Outcome::kNotTraced)
        GTEST_SKIP() << "this system does not let a test trace its child";
      if (run == Outcome::kFinished) break;
      SCOPED_TRACE("killed at system call stop " + std::to_string(stop));

      const bool present = dir.exists("QZ0.CFG");
      const std::string content = present ? dir.read("QZ0.CFG") : "";
      if (!present) {
        ++missingSeen;
        EXPECT_FALSE(op.fileExistsBefore) << "the file was lost";
      } else if (content == oldFile && op.fileExistsBefore) {
        ++oldSeen;
      } else if (content == newFile) {
        ++newSeen;
      } else {
        ADD_FAILURE() << "the file holds neither its old nor its new content:\n" << content;
      }
      const std::vector<std::string> entries = Entries(dir.str());
      leftovers += static_cast<int>(entries.size()) - (present ? 1 : 0);

      // Whatever the kill left beside the file is not a configuration to the searches.
      dosfile::FileServices files(dir.str());
      EXPECT_EQ(files.FileExists("QZ0.CFG"), present);
      EXPECT_EQ(files.CountFiles("*.CFG"), present ? 1 : 0);
      EXPECT_EQ(files.CountFiles("QZ?.CFG"), present ? 1 : 0);

      // The next load reads the real file, or creates it afresh when there is none.
      core::Program next(sm.machine, dir.str());
      next.state.currentScheme = nextScheme;
      core::LoadConfiguration(next);
      if (!present) {
        EXPECT_EQ(dir.read("QZ0.CFG"), CreatedFile(nextScheme));
        EXPECT_EQ(next.state.currentScheme, nextScheme);
      } else {
        EXPECT_EQ(next.state.currentScheme, content == oldFile ? oldScheme : newScheme);
      }
      EXPECT_EQ(next.state.lastLoad.code, 0);
    }
    // The sweep covered the whole operation: kills before it changed anything and after
    // the new file was in place.
    EXPECT_GT(op.fileExistsBefore ? oldSeen : missingSeen, 0);
    EXPECT_GT(newSeen, 0);
    EXPECT_EQ(dir.read("QZ0.CFG"), newFile) << "the run that ended on its own";
    std::cout << "[   INFO   ] " << op.what << ": " << stop - 1 << " kill points, old " << oldSeen
              << ", missing " << missingSeen << ", new " << newSeen
              << ", temporary files left behind " << leftovers << "\n";
  }
}

}  // namespace
}  // namespace zz::faults
