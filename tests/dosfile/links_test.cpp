// Symbolic links only where the kernel's rule for shared directories would follow them:
// in a sticky, world-writable directory a link that belongs neither to the user nor to
// the directory's owner is refused, as the file's name or as a directory on the way, by
// the save, the start-up create and every other operation, with access denied and the
// kernel's own EACCES beside it; and a link swapped in after the rule was applied is
// refused by the open itself.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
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
  EXPECT_FALSE(files.FileExists("QZ0.CFG")) << "a refused link is no file";
  EXPECT_FALSE(files.FileError());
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
  // Another's link DATA in the shared directory leads to the real file's directory; the
  // user's own links lead through it or through another of the stranger's.
  Share(01777, 0);
  Link(shared_ + "/DATA", "../data", kOther);
  Link(shared_ + "/HOP", "../data/REAL.CFG", kOther);
  Link(shared_ + "/THROUGH.CFG", "DATA/REAL.CFG", 0);
  Link(shared_ + "/QZ0.CFG", "HOP", 0);
  struct Operation {
    const char* what;
    std::function<void(FileServices&, const std::string&)> run;
  };
  const Operation operations[] = {
      {"OpenFile",
       [](FileServices& f, const std::string& n) {
         Handle handle = 9;
         f.OpenFile(n, handle, FileServices::Access::kReadOnly);
         EXPECT_EQ(handle, kNoFile);
       }},
      {"CreateFile", [](FileServices& f, const std::string& n) { f.CreateFile(n); }},
      {"ReplaceFile", [](FileServices& f, const std::string& n) { f.ReplaceFile(n, "new\r\n"); }},
  };
  FileServices files(shared_);
  for (const char* name : {"DATA/REAL.CFG", "THROUGH.CFG", "QZ0.CFG", "DATA/NEW.CFG"}) {
    EXPECT_FALSE(files.FileExists(name)) << name;
    for (const Operation& op : operations) {
      SCOPED_TRACE(std::string(op.what) + " of " + name);
      op.run(files, name);
      EXPECT_EQ(files.FileErrorCode(), 75);
      EXPECT_EQ(files.FileErrno(), EACCES);
    }
  }
  EXPECT_EQ(Get("data/REAL.CFG"), "old\r\n");
  EXPECT_EQ(EntriesOf(Path("data")), Strings{"REAL.CFG"}) << "nothing made where they lead";
  // The same links are followed once the directory is not shared.
  Share(0755, 0);
  files.ReplaceFile("THROUGH.CFG", "new\r\n");
  EXPECT_EQ(files.FileErrorCode(), 0);
  EXPECT_EQ(Get("data/REAL.CFG"), "new\r\n");
}

TEST_F(SharedDirectoryTest, StartUpCreateMakesNothingWhereARefusedLinkPoints) {
  // The load of a missing file creates it: here the name is another's dangling link.
  Share(01777, 0);
  Link(link_, "../data/NEW.CFG", kOther);
  FileServices files(shared_);
  ASSERT_FALSE(files.FileExists("QZ0.CFG"));
  files.ReplaceFile("QZ0.CFG", "created\r\n");
  EXPECT_EQ(files.FileErrorCode(), 75);
  EXPECT_EQ(files.FileErrno(), EACCES);
  struct stat st;
  EXPECT_NE(lstat(Path("data/NEW.CFG").c_str(), &st), 0) << "nothing made at the target";
  EXPECT_EQ(EntriesOf(Path("data")), Strings{"REAL.CFG"});
  EXPECT_EQ(EntriesOf(shared_), Strings{"QZ0.CFG"});
}

TEST_F(SharedDirectoryTest, ALinkFlippedInAndOutOfTheFilesPlaceIsNeverFollowed) {
  // Another user turns QZ0.CFG into a link to a file of theirs choosing and back, as fast
  // as they can, while the user loads and saves it.
  Share(01777, 0);
  Put("data/REAL.CFG", "secret\r\n", 0644);
  Put("shared/QZ0.CFG", "mine\r\n", 0644);
  std::atomic<bool> stop{false};
  std::thread flipper([&] {
    for (int i = 0; !stop; ++i) {
      const std::string swap = shared_ + "/swap";
      if (i % 2 == 0) {
        Link(swap, "../data/REAL.CFG", kOther);
      } else {
        Put("shared/swap", "mine\r\n", 0644);
      }
      std::rename(swap.c_str(), link_.c_str());
    }
  });
  FileServices files(shared_);
  int opened = 0;
  int refused = 0;
  for (int load = 0; load < 2000; ++load) {
    Handle handle = kNoFile;
    files.OpenFile("QZ0.CFG", handle, FileServices::Access::kReadOnly);
    if (handle == kNoFile) {
      ++refused;
      EXPECT_EQ(files.FileErrorCode(), 75);
    } else {
      ++opened;
      EXPECT_EQ(files.ReadLine(handle, 100), "mine") << "load " << load;
      files.CloseFile(handle);
    }
    if (load % 10 == 0) files.ReplaceFile("QZ0.CFG", "mine\r\n");
  }
  stop = true;
  flipper.join();
  EXPECT_EQ(Get("data/REAL.CFG"), "secret\r\n") << "the stranger's file is never written";
  EXPECT_EQ(EntriesOf(Path("data")), Strings{"REAL.CFG"});
  std::printf("[   INFO   ] 2000 loads: %d opened the user's file, %d refused\n", opened, refused);
}

using LinkWalkTest = testing::DirectoryTest;

TEST_F(LinkWalkTest, TheOpenRefusesWhatTookTheWalkedFilesPlace) {
  // The race made to happen: the name is walked while it is a file, then something else
  // takes its place before the open.
  Put("VICTIM", "victim\r\n", 0644);
  Put("OTHER", "other\r\n", 0644);
  struct Swap {
    const char* what;
    std::function<void(const std::string&)> put;
    int err;
  };
  const Swap swaps[] = {
      {"a link", [](const std::string& at) { ASSERT_EQ(symlink("VICTIM", at.c_str()), 0); }, ELOOP},
      {"another file",
       [this](const std::string& at) { ASSERT_EQ(link(Path("OTHER").c_str(), at.c_str()), 0); },
       ESTALE},
  };
  for (const Swap& swap : swaps) {
    SCOPED_TRACE(swap.what);
    Put("QZ0.CFG", "mine\r\n", 0644);
    links::Entry entry;
    ASSERT_EQ(links::Walk(Path("QZ0.CFG"), entry), 0);
    ASSERT_TRUE(entry.exists);
    ASSERT_EQ(unlink(Path("QZ0.CFG").c_str()), 0);
    swap.put(Path("QZ0.CFG"));
    struct stat opened;
    errno = 0;
    EXPECT_EQ(links::OpenWalked(entry, O_RDWR, opened), -1);
    EXPECT_EQ(errno, swap.err);
    EXPECT_EQ(Get("VICTIM"), "victim\r\n");
    EXPECT_EQ(Get("OTHER"), "other\r\n");
    ASSERT_EQ(unlink(Path("QZ0.CFG").c_str()), 0);
  }
  // Left alone, the walked file is the one opened.
  Put("QZ0.CFG", "mine\r\n", 0644);
  links::Entry entry;
  ASSERT_EQ(links::Walk(Path("QZ0.CFG"), entry), 0);
  struct stat opened;
  const int fd = links::OpenWalked(entry, O_RDONLY, opened);
  EXPECT_GE(fd, 0);
  if (fd >= 0) close(fd);
}

}  // namespace
}  // namespace zz::dosfile
