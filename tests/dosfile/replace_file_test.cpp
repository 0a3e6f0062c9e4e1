// The safe save: new content or the old file exactly as it was, never anything between,
// and no temporary file left behind either way.
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "dosfile/directory_fixture.h"

namespace zz::dosfile {
namespace {

using ReplaceFileTest = testing::DirectoryTest;
using Strings = std::vector<std::string>;

// Shares the child's exit status with the error codes and errno values the tests expect, so it
// must differ from all of those and fit in 8 bits.
constexpr int kCannotDropPrivileges = 200;

// Follows links, so for a link this is the target's mode. A file that cannot be examined gives 0,
// which matches none of the modes expected here.
mode_t ModeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

TEST_F(ReplaceFileTest, NewFileGetsTheUmaskMode) {
  // The umask belongs to the whole process, so it is put back before any check. Under 027 a file
  // asked for with 0666 gets 0640.
  mode_t old = umask(027);
  files_->ReplaceFile("QZ1.CFG", "content\r\n");
  umask(old);
  EXPECT_EQ(files_->FileErrorCode(), 0);
  EXPECT_EQ(Get("QZ1.CFG"), "content\r\n");
  EXPECT_EQ(ModeOf(Path("QZ1.CFG")), 0640u);
  EXPECT_EQ(Entries(), Strings{"QZ1.CFG"});
}

TEST_F(ReplaceFileTest, ExistingFileKeepsItsNameCaseAndMode) {
  Put("qz0.cfg", "old", 0604);
  files_->ReplaceFile("QZ0.CFG", "new content");
  EXPECT_EQ(files_->FileErrorCode(), 0);
  EXPECT_EQ(Entries(), Strings{"qz0.cfg"});
  EXPECT_EQ(Get("qz0.cfg"), "new content");
  EXPECT_EQ(ModeOf(Path("qz0.cfg")), 0604u);
  // Empty content is a valid save: the file stays, with no bytes in it.
  files_->ReplaceFile("QZ0.CFG", "");
  EXPECT_EQ(files_->FileErrorCode(), 0);
  EXPECT_EQ(Get("qz0.cfg"), "");
}

TEST_F(ReplaceFileTest, LinkStaysAndItsTargetIsReplaced) {
  ASSERT_EQ(mkdir(Path("data").c_str(), 0755), 0);
  Put("data/REAL.CFG", "old", 0640);
  ASSERT_EQ(symlink("data/REAL.CFG", Path("QZ0.CFG").c_str()), 0);
  files_->ReplaceFile("QZ0.CFG", "new");
  EXPECT_EQ(files_->FileErrorCode(), 0);
  struct stat st;
  // lstat looks at the link itself; stat would follow it and report a regular file even with the
  // link intact.
  ASSERT_EQ(lstat(Path("QZ0.CFG").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(Get("data/REAL.CFG"), "new");
  EXPECT_EQ(ModeOf(Path("data/REAL.CFG")), 0640u);
  EXPECT_EQ(Entries(), (Strings{"QZ0.CFG", "data"}));
}

// Renaming over a file needs write permission on the directory, not on the file, so mode 0444
// alone would not stop a replacement. The refusal has to show as code 87 with the old bytes kept.
TEST_F(ReplaceFileTest, ReadOnlyFileIsRefusedAndKept) {
  Put("QZ0.CFG", "old bytes\r\n", 0444);
  files_->ReplaceFile("QZ0.CFG", "new");
  EXPECT_EQ(files_->FileErrorCode(), 87);
  EXPECT_EQ(Get("QZ0.CFG"), "old bytes\r\n");
  EXPECT_EQ(Entries(), Strings{"QZ0.CFG"});
}

TEST_F(ReplaceFileTest, FullDiskKeepsTheOldFile) {
  const std::string old(300, 'o');
  Put("QZ0.CFG", old);
  // The size limit and the ignored signal last as long as the process, so they are set in a child
  // and the tests that follow do not inherit them.
  int code = testing::InChild([&] {
    // Past the size limit a write fails with EFBIG instead of killing the process.
    signal(SIGXFSZ, SIG_IGN);
    // The old 300 bytes fit under 1000 and the new 5000 do not, so the save fails while writing
    // the new content. Status 255 marks a failed setup, apart from the expected 61.
    rlimit limit{1000, 1000};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 255;
    FileServices files(dir_);
    files.ReplaceFile("QZ0.CFG", std::string(5000, 'n'));
    return static_cast<int>(files.FileErrorCode());
  });
  EXPECT_EQ(code, 61);
  EXPECT_EQ(Get("QZ0.CFG"), old);
  EXPECT_EQ(Entries(), Strings{"QZ0.CFG"});
}

// Runs `body` in a child that the directory's permissions apply to: root is dropped to
// the unprivileged user 65534, a member of `groups` besides its own group 65534.
int AsUnprivileged(const std::function<int()>& body, const std::string& dir,
                   const std::vector<gid_t>& groups = {}) {
  return testing::InChild([&] {
    if (geteuid() == 0) {
      // The groups go first and the user last: once setuid has given up root, the process may no
      // longer change its groups.
      if (setgroups(groups.size(), groups.data()) != 0 || setgid(65534) != 0 ||
          setuid(65534) != 0) {
        return kCannotDropPrivileges;
      }
    }
    // The directory is made for its owner alone, so a child that dropped root cannot enter it
    // unless the test has opened it with chmod first.
    if (access(dir.c_str(), R_OK | X_OK) != 0) return kCannotDropPrivileges;
    return body();
  });
}

TEST_F(ReplaceFileTest, ReadOnlyDirectoryKeepsTheOldFile) {
  Put("QZ0.CFG", "old bytes\r\n", 0666);  // the file itself may be written
  // Without write permission on the directory, no file can be created in it or renamed there, even
  // though QZ0.CFG itself is writable.
  ASSERT_EQ(chmod(dir_.c_str(), 0555), 0);
  // The code, or with `wantErrno` the system's error kept beside it, of one operation.
  auto outcome = [&](const std::function<void(FileServices&)>& op, bool wantErrno) {
    // An exit status carries one number, so the code and the errno of an operation come from two
    // separate children, each running the operation afresh.
    return AsUnprivileged(
        [&] {
          FileServices files(dir_);
          op(files);
          return wantErrno ? files.FileErrno() : static_cast<int>(files.FileErrorCode());
        },
        dir_);
  };
  auto replace = [](FileServices& f) { f.ReplaceFile("QZ0.CFG", "new"); };
  auto create = [](FileServices& f) { f.CreateFile("QZ9.CFG"); };
  const int replaceCode = outcome(replace, false);
  const int replaceErrno = outcome(replace, true);
  const int createCode = outcome(create, false);
  const int createErrno = outcome(create, true);
  // Given back before the skip and the checks, so that no way out of the test leaves the directory
  // read-only.
  ASSERT_EQ(chmod(dir_.c_str(), 0700), 0);
  if (replaceCode == kCannotDropPrivileges) {
    GTEST_SKIP() << "cannot run as an unprivileged user in " << dir_;
  }
  EXPECT_EQ(replaceCode, 75);
  EXPECT_EQ(createCode, 67) << "a new name in a directory that refuses it";
  EXPECT_EQ(replaceErrno, EACCES) << "the real cause, whatever the code says";
  EXPECT_EQ(createErrno, EACCES);
  EXPECT_EQ(Get("QZ0.CFG"), "old bytes\r\n");
  EXPECT_EQ(Entries(), Strings{"QZ0.CFG"});
}

struct Ownership {
  uid_t uid;
  gid_t gid;
  mode_t mode;
  ino_t inode;
};

// If stat fails, the zeroed structure gives user 0 and group 0, which cannot pass for kOwner and
// kSharedGroup.
Ownership OwnershipOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return {st.st_uid, st.st_gid, st.st_mode & 07777, st.st_ino};
}

// Plain numbers are enough: chown and setgroups take ids that have no account on the system.
constexpr uid_t kOwner = 1234;
constexpr gid_t kSharedGroup = 5678;

TEST_F(ReplaceFileTest, NewInodeKeepsOwnerGroupAndModeAndAHardLinkTheOldContent) {
  if (geteuid() != 0) GTEST_SKIP() << "giving the file to another user needs root";
  Put("QZ0.CFG", "old\r\n", 0664);
  ASSERT_EQ(chown(Path("QZ0.CFG").c_str(), kOwner, kSharedGroup), 0);
  // The second name also keeps the old inode in use, so its number cannot be given to the new file
  // and the inode comparison below is meaningful.
  ASSERT_EQ(link(Path("QZ0.CFG").c_str(), Path("HARD").c_str()), 0);
  const Ownership before = OwnershipOf(Path("QZ0.CFG"));
  files_->ReplaceFile("QZ0.CFG", "new\r\n");
  EXPECT_EQ(files_->FileErrorCode(), 0);
  const Ownership after = OwnershipOf(Path("QZ0.CFG"));
  EXPECT_EQ(after.uid, kOwner);
  EXPECT_EQ(after.gid, kSharedGroup);
  EXPECT_EQ(after.mode, 0664u);
  EXPECT_NE(after.inode, before.inode) << "the rename puts a new file in place";
  EXPECT_EQ(Get("QZ0.CFG"), "new\r\n");
  EXPECT_EQ(Get("HARD"), "old\r\n") << "the hard link keeps the old file";
  EXPECT_EQ(Entries(), (Strings{"HARD", "QZ0.CFG"}));
}

TEST_F(ReplaceFileTest, UnprivilegedSaverKeepsTheGroupItBelongsTo) {
  if (geteuid() != 0) GTEST_SKIP() << "setting up another user's file needs root";
  struct Case {
    const char* what;
    std::vector<gid_t> saverGroups;
    mode_t mode;
    gid_t groupAfter;
  };
  // The saver is user 65534, never the owner 1234. In the first case it may write through group
  // 5678 and the new file keeps that group; in the second it may write only as one of the others,
  // and the file ends up with the saver's own group 65534.
  const Case cases[] = {
      {"a group-shared file of another owner", {kSharedGroup}, 0664, kSharedGroup},
      {"a group the saver is not in", {}, 0666, 65534},
  };
  // The child must be able to enter the directory, create a file there and rename it.
  ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put("QZ0.CFG", "old\r\n", c.mode);
    // Needed in each round, because the save before left the file owned by 65534.
    ASSERT_EQ(chown(Path("QZ0.CFG").c_str(), kOwner, kSharedGroup), 0);
    const int code = AsUnprivileged(
        [&] {
          FileServices files(dir_);
          files.ReplaceFile("QZ0.CFG", "new\r\n");
          return static_cast<int>(files.FileErrorCode());
        },
        dir_, c.saverGroups);
    ASSERT_NE(code, kCannotDropPrivileges);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Get("QZ0.CFG"), "new\r\n");
    const Ownership after = OwnershipOf(Path("QZ0.CFG"));
    EXPECT_EQ(after.uid, 65534u) << "a user cannot give a file away";
    EXPECT_EQ(after.gid, c.groupAfter);
    EXPECT_EQ(after.mode, c.mode);
    EXPECT_EQ(Entries(), Strings{"QZ0.CFG"});
  }
}

}  // namespace
}  // namespace zz::dosfile
