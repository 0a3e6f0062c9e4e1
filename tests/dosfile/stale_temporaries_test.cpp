// Temporary files that a killed save left behind: the next save of the same file removes
// those older than ten minutes, and nothing else.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dosfile/directory_fixture.h"
#include "dosfile/dos_names.h"
#include "dosfile/temporary_files.h"

namespace zz::dosfile {
namespace {

using StaleTemporariesTest = testing::DirectoryTest;
using Strings = std::vector<std::string>;

constexpr long kMinute = 60;

// Sets an entry's times (not its target's) `age` seconds into the past.
void Age(const std::string& path, long age) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const timespec then{now.tv_sec - age, now.tv_nsec};
  const timespec times[2] = {then, then};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

TEST_F(StaleTemporariesTest, NextSaveRemovesOnlyItsOwnOldOnes) {
  Put("QZ0.CFG", "old\r\n");
  Put("VICTIM", "kept\r\n");
  struct Planted {
    const char* name;
    enum { kFile, kLink, kDirectory, kOthersFile } kind;
    long age;
    bool removed;
  };
  const Planted planted[] = {
      {".QZ0.CFG.Ab12Cd", Planted::kFile, 11 * kMinute, true},
      {".QZ0.CFG.zzzzzz", Planted::kFile, 300 * kMinute, true},
      {".QZ0.CFG.Young1", Planted::kFile, 9 * kMinute, false},  // perhaps a save running now
      {".QZ0.CFG.Future", Planted::kFile, -5 * kMinute, false},
      {".QZ1.CFG.Xy34Zz", Planted::kFile, 60 * kMinute, false},  // another file's
      {".qz0.cfg.Ab12Cd", Planted::kFile, 60 * kMinute, false},  // spelt otherwise
      {".QZ0.CFG.abc", Planted::kFile, 60 * kMinute, false},
      {".QZ0.CFG.Ab12Cde", Planted::kFile, 60 * kMinute, false},
      {".QZ0.CFG.ab-c!d", Planted::kFile, 60 * kMinute, false},
      {"QZ0.CFG.Ab12Cd", Planted::kFile, 60 * kMinute, false},
      {".QZ0.CFG.Link12", Planted::kLink, 60 * kMinute, false},
      {".QZ0.CFG.Dir123", Planted::kDirectory, 60 * kMinute, false},
      {".QZ0.CFG.Other1", Planted::kOthersFile, 60 * kMinute, false},
  };
  const bool root = geteuid() == 0;
  Strings kept{"QZ0.CFG", "VICTIM"};
  for (const Planted& p : planted) {
    const std::string path = Path(p.name);
    switch (p.kind) {
      case Planted::kFile:
        Put(p.name, "partial");
        break;
      case Planted::kLink:
        ASSERT_EQ(symlink("VICTIM", path.c_str()), 0);
        break;
      case Planted::kDirectory:
        ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
        break;
      case Planted::kOthersFile:
        if (!root) continue;  // only root can give a file to another user
        Put(p.name, "partial");
        ASSERT_EQ(chown(path.c_str(), 2000, 2000), 0);
        break;
    }
    Age(path, p.age);
    if (!p.removed) kept.push_back(p.name);
  }
  std::sort(kept.begin(), kept.end());

  files_->ReplaceFile("QZ0.CFG", "new\r\n");
  EXPECT_EQ(files_->FileErrorCode(), 0);
  EXPECT_EQ(Get("QZ0.CFG"), "new\r\n");
  EXPECT_EQ(Entries(), kept);
  EXPECT_EQ(Get("VICTIM"), "kept\r\n");
}

TEST_F(StaleTemporariesTest, ThePatternIsTheOneTheSaveMakes) {
  const std::string longName(60, 'L');
  for (const std::string& name : {std::string("QZ0.CFG"), longName}) {
    SCOPED_TRACE(name);
    const std::string target = Path(name);
    const std::string made = names::LastComponentOf(temporary::PathFor(target));
    EXPECT_EQ(names::DirectoryOf(temporary::PathFor(target)), dir_);
    EXPECT_TRUE(temporary::IsNameFor(made, target)) << made;
    EXPECT_FALSE(temporary::IsNameFor(made, Path("QZ9.CFG")));
  }
  // The long name's temporary files carry its first 40 characters.
  EXPECT_TRUE(temporary::IsNameFor("." + std::string(40, 'L') + ".abc123", Path(longName)));
}

}  // namespace
}  // namespace zz::dosfile
