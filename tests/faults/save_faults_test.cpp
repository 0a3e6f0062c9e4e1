// A save that meets a fault leaves the old file exactly as it was and says that it
// failed; a configuration name that is not a regular file is neither read, nor replaced,
// nor lets anything be made elsewhere; a load that cannot create a missing file leaves no
// part of one behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/configuration_in_use.h"
#include "core/menu/main_menu.h"
#include "core/save/save_prompt.h"
#include "core/startup.h"
#include "fault_support.h"
#include "pc/scripted_machine.h"
#include "support/temp_dir.h"

namespace zz::faults {
namespace {

using Strings = std::vector<std::string>;

// Below the size of any configuration file, so that a save's write runs into it.
constexpr rlim_t kFileSizeLimit = 120;

mode_t ModeOf(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

// Where the work of a case runs, and what it needs from the directory.
struct Setting {
  const char* what;
  std::function<void(const testing::TempDir&)> arrange;  // after the old file is written
  // Runs the work on the directory and gives its result.
  std::function<int(const testing::TempDir&, const std::function<int()>&)> run;
  const char* cause;  // the words that tell the user what went wrong
};

// A line of text that the work of a case leaves for the test, through a file opened
// before any child is made, so that a child of any user can write it.
class Note {
 public:
  Note() : file_(std::tmpfile()) {}
  ~Note() { std::fclose(file_); }
  Note(const Note&) = delete;
  Note& operator=(const Note&) = delete;

  void write(const std::string& text) const {
    std::fputs(text.c_str(), file_);
    std::fflush(file_);  // a child ends without flushing anything
  }
  std::string read() const {
    std::rewind(file_);
    std::string text;
    for (int c; (c = std::fgetc(file_)) != EOF;) text += static_cast<char>(c);
    return text;
  }

 private:
  std::FILE* file_;
};

int UnderFileSizeLimit(const testing::TempDir&, const std::function<int()>& work) {
  return InChild([&] {
    // Past the limit a write fails with EFBIG instead of the process being killed.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{kFileSizeLimit, kFileSizeLimit};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 255;
    return work();
  });
}

int InProcess(const testing::TempDir&, const std::function<int()>& work) {
  return work();
}

int AsAnotherUser(const testing::TempDir& dir, const std::function<int()>& work) {
  return AsUnprivileged(work, dir.str());
}

const Setting kSaveFaults[] = {
    {"full disk (file-size limit)", [](const testing::TempDir&) {}, UnderFileSizeLimit,
     "file too large"},
    {"read-only file",
     [](const testing::TempDir& dir) { ASSERT_EQ(chmod((dir / "QZ0.CFG").c_str(), 0444), 0); },
     InProcess, "read-only file"},
    {"read-only directory",
     [](const testing::TempDir& dir) { ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0); },
     AsAnotherUser, "permission denied"},
};

class SaveFaultTest : public ::testing::Test {
 protected:
  SaveFaultTest() : program(sm.machine, dir.str()) {}

  testing::TempDir dir;
  pc::ScriptedMachine sm;
  core::Program program;
};

TEST_F(SaveFaultTest, FailedSaveKeepsTheOldFileAndSaysSo) {
  const auto& gallery = core::BuiltInGallery();
  const std::string old = SavedFile(gallery[3].scheme, core::kDefaultPalette);
  program.state.currentScheme = gallery[5].scheme;
  program.state.currentPalette[6] = 6;
  std::string skipped;
  for (const Setting& fault : kSaveFaults) {
    SCOPED_TRACE(fault.what);
    dir.write("QZ0.CFG", old);
    ASSERT_EQ(chmod((dir / "QZ0.CFG").c_str(), 0666), 0);  // another user may write the file
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    fault.arrange(dir);
    const mode_t mode = ModeOf(dir / "QZ0.CFG");
    const Note told;
    const int code = fault.run(dir, [&] {
      const std::int16_t failed = core::WriteConfiguration(program);
      told.write(core::SaveFailureText("QZ0.CFG", failed, program.files.FileErrno()));
      return static_cast<int>(failed);
    });
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    if (code == kCannotDropPrivileges) {
      skipped += std::string(fault.what) + ": cannot run as an unprivileged user here. ";
      continue;
    }
    EXPECT_GT(code, 0) << "the save must fail and give its error code";
    EXPECT_EQ(told.read(), std::string("QZ0.CFG was not saved: ") + fault.cause);
    EXPECT_EQ(dir.read("QZ0.CFG"), old);
    EXPECT_EQ(ModeOf(dir / "QZ0.CFG"), mode);
    EXPECT_EQ(Entries(dir.str()), Strings{"QZ0.CFG"}) << "nothing left beside the file";
    // The fault gone, the same save goes through.
    ASSERT_EQ(chmod((dir / "QZ0.CFG").c_str(), 0644), 0);
    EXPECT_EQ(core::WriteConfiguration(program), 0);
    EXPECT_EQ(dir.read("QZ0.CFG"),
              SavedFile(program.state.currentScheme, program.state.currentPalette));
  }
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

TEST_F(SaveFaultTest, LoadThatCannotCreateTheFileLeavesNoPartOfOne) {
  const auto& gallery = core::BuiltInGallery();
  program.state.currentScheme = gallery[4].scheme;
  program.state.configFileName = "QZ3.CFG";
  const Setting creationFaults[] = {kSaveFaults[0], kSaveFaults[2]};
  std::string skipped;
  for (const Setting& fault : creationFaults) {
    SCOPED_TRACE(fault.what);
    fault.arrange(dir);
    const Note told;
    const int result = fault.run(dir, [&] {
      core::LoadConfiguration(program);
      told.write(core::LoadProblemText(program.state.lastLoad));
      // Exit status: 1 when the colours were kept, plus 2 when the problem was noted.
      return (program.state.currentScheme == gallery[4].scheme ? 1 : 0) +
             (program.state.lastLoad.code != 0 ? 2 : 0);
    });
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    if (result == kCannotDropPrivileges) {
      skipped += std::string(fault.what) + ": cannot run as an unprivileged user here. ";
      continue;
    }
    EXPECT_EQ(result, 3) << "colours kept (1) and the problem noted (2)";
    EXPECT_EQ(told.read(), std::string("QZ3.CFG could not be created: ") + fault.cause);
    EXPECT_EQ(Entries(dir.str()), Strings{}) << "no QZ3.CFG, whole or in part";
  }
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// A configuration name taken by something that is not a regular file.
struct OddName {
  const char* what;
  std::function<int(const std::string& path, const std::string& outside)> make;
  mode_t type;
};

TEST(OddConfigurationName, IsNeitherReadNorReplacedAndNothingIsMadeElsewhere) {
  const OddName names[] = {
      {"directory", [](const std::string& p, const std::string&) { return mkdir(p.c_str(), 0755); },
       S_IFDIR},
      {"FIFO", [](const std::string& p, const std::string&) { return mkfifo(p.c_str(), 0666); },
       S_IFIFO},
      {"symbolic link to a missing file in another directory",
       [](const std::string& p, const std::string& outside) {
         return symlink((outside + "/QZ0.CFG").c_str(), p.c_str());
       },
       S_IFLNK},
      {"symbolic link into a missing directory",
       [](const std::string& p, const std::string&) { return symlink("gone/QZ0.CFG", p.c_str()); },
       S_IFLNK},
  };
  const auto& gallery = core::BuiltInGallery();
  for (const OddName& odd : names) {
    SCOPED_TRACE(odd.what);
    testing::TempDir dir;
    testing::TempDir outside;
    ASSERT_EQ(odd.make(dir / "QZ0.CFG", outside.str()), 0);
    pc::ScriptedMachine sm;
    core::Program program(sm.machine, dir.str());
    program.state.currentScheme = gallery[2].scheme;
    program.state.currentPalette.fill(1);

    alarm(10);  // a FIFO opened for reading would wait for a writer: that ends the test run
    core::LoadConfiguration(program);
    const std::int16_t saved = core::WriteConfiguration(program);
    alarm(0);

    EXPECT_EQ(program.state.currentScheme, gallery[2].scheme);
    EXPECT_EQ(program.state.currentPalette, core::kDefaultPalette);
    EXPECT_NE(program.state.lastLoad.code, 0) << "the load tells that it read nothing";
    EXPECT_GT(saved, 0) << "the save fails";
    EXPECT_EQ(ModeOf(dir / "QZ0.CFG") & S_IFMT, odd.type);
    EXPECT_EQ(Entries(dir.str()), Strings{"QZ0.CFG"});
    EXPECT_EQ(Entries(outside.str()), Strings{});
    if (odd.type == S_IFDIR) {
      EXPECT_EQ(Entries(dir / "QZ0.CFG"), Strings{});
    }
  }
}

}  // namespace
}  // namespace zz::faults
