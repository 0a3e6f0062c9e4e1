// A save whose rename is done has saved the file, even when the flush of the directory
// that follows fails: the save prompt goes on to the main menu as after any save, and the
// file holds its new content. The save runs in a child traced with ptrace, and every
// fsync of a directory is failed with EIO at the system call itself.
#include <gtest/gtest.h>
#include <signal.h>
#include <stddef.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "core/configuration_in_use.h"
#include "core/save/save_prompt.h"
#include "core/startup.h"
#include "fault_support.h"
#include "pc/scripted_machine.h"
#include "support/temp_dir.h"

namespace zz::faults {
namespace {

constexpr int kCannotTrace = 201;
constexpr int kNotTraced = -1;

#if defined(__x86_64__)
// Whether the traced process's descriptor `fd` is a directory.
bool IsDirectory(pid_t pid, unsigned long long fd) {
  struct stat st;
  const std::string path = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Runs `work` in a traced child in which fsync and fdatasync of a directory fail with EIO
// without reaching the system. Gives back the child's exit status (or kNotTraced) and in
// `failed` how many flushes were failed.
int WithDirectoryFlushFailing(const std::function<int()>& work, int& failed) {
  failed = 0;
  const pid_t pid = fork();
  if (pid < 0) return kNotTraced;
  if (pid == 0) {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(kCannotTrace);
    raise(SIGSTOP);  // the tracer takes over from here
    _exit(work());
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) return kNotTraced;
  ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  bool entering = true;  // syscall stops alternate: entry, then exit
  bool failing = false;  // the call being made is one this tracer fails
  long deliver = 0;
  for (;;) {
    if (ptrace(PTRACE_SYSCALL, pid, nullptr, deliver) != 0) return kNotTraced;
    if (waitpid(pid, &status, 0) != pid) return kNotTraced;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return kNotTraced;
    deliver = 0;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      deliver = WSTOPSIG(status);  // an ordinary signal: hand it on
      continue;
    }
    user_regs_struct regs;
    if (ptrace(PTRACE_GETREGS, pid, nullptr, &regs) != 0) return kNotTraced;
    if (entering) {
      failing = (regs.orig_rax == SYS_fsync || regs.orig_rax == SYS_fdatasync) &&
                IsDirectory(pid, regs.rdi);
      if (failing) {
        regs.orig_rax = static_cast<unsigned long long>(-1);  // no such call: it is skipped
        ptrace(PTRACE_SETREGS, pid, nullptr, &regs);
      }
    } else if (failing) {
      regs.rax = static_cast<unsigned long long>(-EIO);
      ptrace(PTRACE_SETREGS, pid, nullptr, &regs);
      ++failed;
    }
    entering = !entering;
  }
}
#endif

TEST(DirectoryFlushFault, ASaveWhoseRenameIsDoneIsReportedSaved) {
#if !defined(__x86_64__)
  GTEST_SKIP() << "the system call injection is written for x86-64";
#else
  const auto& gallery = core::BuiltInGallery();
  testing::TempDir dir;
  dir.write("QZ0.CFG", SavedFile(gallery[3].scheme, core::kDefaultPalette));
  pc::ScriptedMachine sm;
  sm.keys("Y");
  core::Program program(sm.machine, dir.str());
  program.state.currentScheme = gallery[6].scheme;
  const std::string saved = SavedFile(program.state.currentScheme, program.state.currentPalette);

  // Exit status: 0 when the prompt went on to the main menu, 2 when it kept asking (a
  // failure shown), 3 for anything else.
  int failed = 0;
  const int outcome = WithDirectoryFlushFailing(
      [&] {
        try {
          return core::RunSavePrompt(program) == core::Screen::kMainMenu ? 0 : 3;
        } catch (const pc::ScriptedMachine::ScriptEnded&) {
          return 2;
        }
      },
      failed);
  if (outcome == kNotTraced || outcome == kCannotTrace) {
    GTEST_SKIP() << "this system does not let a test trace its child";
  }
  EXPECT_GT(failed, 0) << "the save flushes its directory, and that flush failed";
  EXPECT_EQ(outcome, 0) << "the prompt must take the save for done";
  EXPECT_EQ(dir.read("QZ0.CFG"), saved);
  EXPECT_EQ(Entries(dir.str()), std::vector<std::string>{"QZ0.CFG"});
#endif
}

}  // namespace
}  // namespace zz::faults
