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
#include "dosfile/temporary_files.h"

namespace zz::dosfile {
namespace {

using StaleTemporariesTest = testing::DirectoryTest;
using Strings = std::vector<std::string>;

constexpr long kMinute = 60;

// Sets an entry's times (not its target's) `age` seconds into the past.
void Age(const std::string& path, long age) {
  // A negative age gives a time in the future: -5 * kMinute stands for a clock that was set back
  // after the file was written.
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // Only whole seconds are subtracted, so the nanoseconds stay within their valid range.
  const timespec then{now.tv_sec - age, now.tv_nsec};
  const timespec times[2] = {then, then};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// Plants entries around QZ0.CFG, notes in `kept` those that must survive, saves once, and compares
// the whole directory with that list. An entry wrongly removed and one wrongly left both show up
// as a difference.
TEST_F(StaleTemporariesTest, NextSaveRemovesOnlyItsOwnOldOnes) {
  Put("QZ0.CFG", "old\r\n");
  Put("VICTIM", "kept\r\n");
  struct Planted {
    const char* name;
    enum { kFile, kLink, kDirectory, kOthersFile, kHardLinked } kind;
    long age;
    bool removed;
  };
  // The limit of ten minutes is tried from both sides: 11 minutes goes, 9 minutes stays. Most of
  // the later names break the shape in one place, such as 11 or 13 digits at the end instead of
  // 12, a leading zero or a letter in the process number, or a missing first dot. All of these are
  // old enough, so only their names can save them.
  const Planted planted[] = {
      {".QZ0.CFG.zz-save-4711-039418205736", Planted::kFile, 11 * kMinute, true},
      {".QZ0.CFG.zz-save-1-999999999999", Planted::kFile, 300 * kMinute, true},
      // Perhaps a save running now, or a clock set back.
      {".QZ0.CFG.zz-save-4711-000000000001", Planted::kFile, 9 * kMinute, false},
      {".QZ0.CFG.zz-save-4711-000000000002", Planted::kFile, -5 * kMinute, false},
      // The user's own files beside it, however much they look like temporary files.
      {".QZ0.CFG.backup", Planted::kFile, 20 * kMinute, false},
      {".QZ0.CFG.Ab12Cd", Planted::kFile, 60 * kMinute, false},
      {".QZ0.CFG.zz-save-", Planted::kFile, 60 * kMinute, false},
      {".QZ0.CFG.zz-save-4711-03941820573", Planted::kFile, 60 * kMinute, false},
      {".QZ0.CFG.zz-save-4711-0394182057366", Planted::kFile, 60 * kMinute, false},
      {".QZ0.CFG.zz-save-04711-039418205736", Planted::kFile, 60 * kMinute, false},
      {".QZ0.CFG.zz-save-47a1-039418205736", Planted::kFile, 60 * kMinute, false},
      {".QZ0.CFG.zz-save-4711-03941820573x", Planted::kFile, 60 * kMinute, false},
      {".QZ0.CFG.zz-save-4711-039418205736.bak", Planted::kFile, 60 * kMinute, false},
      {"QZ0.CFG.zz-save-4711-039418205736", Planted::kFile, 60 * kMinute, false},
      {".QZ1.CFG.zz-save-4711-039418205736", Planted::kFile, 60 * kMinute, false},  // another's
      {".qz0.cfg.zz-save-4711-039418205736", Planted::kFile, 60 * kMinute,
       false},  // spelt otherwise
      // The right shape, but no file a save left.
      {".QZ0.CFG.zz-save-4711-100000000001", Planted::kLink, 60 * kMinute, false},
      {".QZ0.CFG.zz-save-4711-100000000002", Planted::kDirectory, 60 * kMinute, false},
      {".QZ0.CFG.zz-save-4711-100000000003", Planted::kOthersFile, 60 * kMinute, false},
      {".QZ0.CFG.zz-save-4711-100000000004", Planted::kHardLinked, 60 * kMinute, false},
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
        // This leaves the loop body before the entry is aged or added to `kept`, so a run without
        // root neither plants it nor expects it.
        if (!root) continue;  // only root can give a file to another user
        Put(p.name, "partial");
        ASSERT_EQ(chown(path.c_str(), 2000, 2000), 0);
        break;
      case Planted::kHardLinked:
        Put(p.name, "partial");
        // HARD is a second name of the same inode, so it must survive too, and the age set below
        // applies to both names.
        ASSERT_EQ(link(path.c_str(), Path("HARD").c_str()), 0);
        kept.push_back("HARD");
        break;
    }
    // Must come after the entry is filled, since writing would set its modification time back to
    // now.
    Age(path, p.age);
    if (!p.removed) kept.push_back(p.name);
  }
  // Entries() returns its names sorted, so the list must be in the same order to compare equal.
  std::sort(kept.begin(), kept.end());

  files_->ReplaceFile("QZ0.CFG", "new\r\n");
  EXPECT_EQ(files_->FileErrorCode(), 0);
  EXPECT_EQ(Get("QZ0.CFG"), "new\r\n");
  EXPECT_EQ(Entries(), kept);
  // The planted link points here, so this would show a save that went through the link instead of
  // leaving it alone.
  EXPECT_EQ(Get("VICTIM"), "kept\r\n");
  EXPECT_EQ(Get(".QZ0.CFG.backup"), "partial");
}

// Ties the maker of the names to their recogniser: if only one of them changed, a later save would
// no longer clean up what an earlier one left.
TEST_F(StaleTemporariesTest, TheShapeIsTheOneTheSaveMakes) {
  // Longer than the 40 characters of the name that go into a temporary name, so it must still be
  // recognised after being cut: a dot, 40 times L, then ".zz-save-" and the process number.
  const std::string longName(60, 'L');
  for (const std::string& name : {std::string("QZ0.CFG"), longName}) {
    SCOPED_TRACE(name);
    const std::string made = temporary::NameFor(name);
    EXPECT_EQ(made.find('/'), std::string::npos) << made;
    EXPECT_TRUE(temporary::IsNameFor(made, name)) << made;
    EXPECT_FALSE(temporary::IsNameFor(made, "QZ9.CFG"));
    EXPECT_TRUE(
        made.starts_with("." + name.substr(0, 40) + ".zz-save-" + std::to_string(getpid()) + "-"))
        << made;
    // Both names come from the same process and the same file, so they can differ only in the part
    // after the process number.
    EXPECT_NE(temporary::NameFor(name), made) << "each name is fresh";
  }
}

}  // namespace
}  // namespace zz::dosfile
