// Symbolic links only where the kernel's rule for shared directories would follow them:
// in a sticky, world-writable directory a link that belongs neither to the user nor to
// the directory's owner is refused, by the save, the start-up create and every other
// operation, with access denied and the kernel's own EACCES beside it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "dosfile/directory_fixture.h"
#include "dosfile/links.h"

namespace zz::dosfile {
namespace {

using Strings = std::vector<std::string>;

constexpr uid_t kUser = 1000;
constexpr uid_t kOther = 2000;  // another user, who may own the link
constexpr uid_t kThird = 3000;  // a third user, who may own the directory

TEST(LinkRuleTest, FollowsUnlessSharedDirectoryAndStrangersLink) {
  struct Case {
    uid_t linkOwner;
    uid_t directoryOwner;
    mode_t directoryMode;
    bool followed;
  };
  const Case cases[] = {
      // The user's own link: always.
      {kUser, kUser, 01777, true},
      {kUser, kOther, 01777, true},
      {kUser, kOther, 0777, true},
      {kUser, kOther, 01755, true},
      // Another's link in a directory that is not both sticky and world-writable.
      {kOther, kUser, 0777, true},
      {kOther, kUser, 01775, true},
      {kOther, kUser, 0755, true},
      {kOther, kThird, 0777, true},
      {kOther, kThird, 01770, true},
      {kOther, kThird, 0002, true},
      // Another's link in a sticky world-writable directory: only the directory's owner's.
      {kOther, kOther, 01777, true},
      {kOther, kUser, 01777, false},
      {kOther, kThird, 01777, false},
      {kOther, kThird, 01002, false},  // the two bits decide, not the rest of the mode
      {kOther, kThird, S_IFDIR | 01733, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "link " << c.linkOwner << ", directory " << c.directoryOwner << " mode "
                 << std::oct << c.directoryMode);
    EXPECT_EQ(links::MayFollowLink(c.linkOwner, c.directoryOwner, c.directoryMode, kUser),
              c.followed);
  }
  // Root follows by the same rule as everyone.
  EXPECT_FALSE(links::MayFollowLink(kOther, kThird, 01777, 0));
  EXPECT_TRUE(links::MayFollowLink(0, kThird, 01777, 0));
  EXPECT_TRUE(links::MayFollowLink(kOther, 0, 0777, 0));
}

// A directory `shared` in the test's directory with a link QZ0.CFG in it to
// ../data/REAL.CFG; owners and mode as the case gives them. Needs root for the owners.
class SharedDirectoryTest : public testing::DirectoryTest {
 protected:
  void SetUp() override {
    DirectoryTest::SetUp();
    if (geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
    ASSERT_EQ(mkdir(Path("data").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(Path("shared").c_str(), 0755), 0);
    Put("data/REAL.CFG", "old\r\n", 0644);
    shared_ = Path("shared");
    link_ = shared_ + "/QZ0.CFG";
  }

  void Share(mode_t mode, uid_t directoryOwner) const {
    ASSERT_EQ(chown(shared_.c_str(), directoryOwner, 0), 0);
    ASSERT_EQ(chmod(shared_.c_str(), mode), 0);
  }
  void Link(const std::string& at, const std::string& target, uid_t owner) const {
    ASSERT_EQ(symlink(target.c_str(), at.c_str()), 0);
    ASSERT_EQ(lchown(at.c_str(), owner, 0), 0);
  }
  // The names in a directory below the test's, sorted.
  static Strings EntriesOf(const std::string& dir) {
    Strings names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string shared_;
  std::string link_;
};

TEST_F(SharedDirectoryTest, SaveFollowsOnlyWhatTheRuleAllows) {
  struct Case {
    const char* what;
    mode_t mode;
    uid_t directoryOwner;
    uid_t linkOwner;
    bool followed;
  };
  const Case cases[] = {
      {"another's link in a sticky world-writable directory", 01777, 0, kOther, false},
      {"the user's own link there", 01777, kOther, 0, true},
      {"the directory owner's link there", 01777, kOther, kOther, true},
      {"another's link, directory not sticky", 0777, 0, kOther, true},
      {"another's link, directory not world-writable", 01775, 0, kOther, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Share(c.mode, c.directoryOwner);
    Link(link_, "../data/REAL.CFG", c.linkOwner);
    Put("data/REAL.CFG", "old\r\n", 0644);
    FileServices files(shared_);
    files.ReplaceFile("QZ0.CFG", "new\r\n");
    if (c.followed) {
      EXPECT_EQ(files.FileErrorCode(), 0);
      EXPECT_EQ(Get("data/REAL.CFG"), "new\r\n");
    } else {
      EXPECT_EQ(files.FileErrorCode(), 75);
      EXPECT_EQ(files.FileErrno(), EACCES);
      EXPECT_EQ(Get("data/REAL.CFG"), "old\r\n");
    }
    struct stat st;
    ASSERT_EQ(lstat(link_.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
    EXPECT_EQ(EntriesOf(shared_), Strings{"QZ0.CFG"});
    EXPECT_EQ(EntriesOf(Path("data")), Strings{"REAL.CFG"}) << "no temporary file left";
    ASSERT_EQ(unlink(link_.c_str()), 0);
  }
}

TEST_F(SharedDirectoryTest, EveryOperationRefusesTheLinkAndTheTargetStays) {
  Share(01777, 0);
  Link(link_, "../data/REAL.CFG", kOther);
  FileServices files(shared_);
  EXPECT_EQ(files.FileExists("QZ0.CFG"), 0) << "a refused link is no file";
  EXPECT_EQ(files.FileError(), 0);
  EXPECT_EQ(files.CountFiles("*.CFG"), 0);
  Handle handle = 9;
  files.OpenFile("qz0.cfg", handle, FileServices::Access::kReadOnly);
  EXPECT_EQ(handle, kNoFile);
  EXPECT_EQ(files.FileErrorCode(), 75);
  EXPECT_EQ(files.FileErrno(), EACCES);
  files.CreateFile("QZ0.CFG");
  EXPECT_EQ(files.FileErrorCode(), 75);
  EXPECT_EQ(files.FileErrno(), EACCES);
  EXPECT_EQ(Get("data/REAL.CFG"), "old\r\n");
  EXPECT_EQ(EntriesOf(shared_), Strings{"QZ0.CFG"});
}

TEST_F(SharedDirectoryTest, EveryLinkOnTheWayIsChecked) {
  // The user's own link leads to another's in the same directory.
  Share(01777, 0);
  Link(shared_ + "/HOP", "../data/REAL.CFG", kOther);
  Link(link_, "HOP", 0);
  FileServices files(shared_);
  files.ReplaceFile("QZ0.CFG", "new\r\n");
  EXPECT_EQ(files.FileErrorCode(), 75);
  EXPECT_EQ(files.FileErrno(), EACCES);
  EXPECT_EQ(Get("data/REAL.CFG"), "old\r\n");
}

TEST_F(SharedDirectoryTest, StartUpCreateMakesNothingWhereARefusedLinkPoints) {
  // The load of a missing file creates it: here the name is another's dangling link.
  Share(01777, 0);
  Link(link_, "../data/NEW.CFG", kOther);
  FileServices files(shared_);
  ASSERT_EQ(files.FileExists("QZ0.CFG"), 0);
  files.ReplaceFile("QZ0.CFG", "created\r\n");
  EXPECT_EQ(files.FileErrorCode(), 75);
  EXPECT_EQ(files.FileErrno(), EACCES);
  struct stat st;
  EXPECT_NE(lstat(Path("data/NEW.CFG").c_str(), &st), 0) << "nothing made at the target";
  EXPECT_EQ(EntriesOf(Path("data")), Strings{"REAL.CFG"});
  EXPECT_EQ(EntriesOf(shared_), Strings{"QZ0.CFG"});
}

}  // namespace
}  // namespace zz::dosfile
