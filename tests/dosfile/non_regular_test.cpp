// Names that are not regular files: every operation fails at once with a code and leaves
// the entry as it was. A blocking open would hang the test, so a watchdog ends it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <iterator>
#include <string>

#include "dosfile/directory_fixture.h"

namespace zz::dosfile {
namespace {

using NonRegularTest = testing::DirectoryTest;

struct Kind {
  const char* what;
  std::function<int(const std::string& path)> make;
  mode_t type;  // what the entry must still be afterwards (lstat)
};

struct Operation {
  const char* what;
  std::function<void(FileServices&, const std::string&)> run;
  std::int16_t codes[3];  // for a directory, a FIFO, a dangling link
  int errnos[3];          // the system's error kept beside each code
};

TEST_F(NonRegularTest, EveryOperationFailsFastWithACode) {
  const Kind kinds[] = {
      {"directory", [](const std::string& p) { return mkdir(p.c_str(), 0755); }, S_IFDIR},
      {"FIFO", [](const std::string& p) { return mkfifo(p.c_str(), 0666); }, S_IFIFO},
      {"dangling link", [](const std::string& p) { return symlink("GONE.CFG", p.c_str()); },
       S_IFLNK},
  };
  const Operation operations[] = {
      {"OpenFile",
       [](FileServices& f, const std::string& n) {
         Handle handle = 9;
         f.OpenFile(n, handle);
         EXPECT_EQ(handle, kNoFile);
       },
       {75, 75, 53},
       {EISDIR, 0, ENOENT}},
      {"CreateFile",
       [](FileServices& f, const std::string& n) { f.CreateFile(n); },
       {75, 75, 75},
       {EISDIR, 0, 0}},
      {"ReplaceFile",
       [](FileServices& f, const std::string& n) { f.ReplaceFile(n, "x"); },
       {75, 75, 75},
       {EISDIR, 0, 0}},
  };
  for (std::size_t k = 0; k < std::size(kinds); ++k) {
    const Kind& kind = kinds[k];
    for (const Operation& op : operations) {
      SCOPED_TRACE(std::string(op.what) + " of a " + kind.what);
      ASSERT_EQ(kind.make(Path("QZ0.CFG")), 0);
      {
        testing::Watchdog watchdog;
        op.run(*files_, "qz0.cfg");
      }
      EXPECT_EQ(files_->FileErrorCode(), op.codes[k]);
      EXPECT_EQ(files_->FileErrno(), op.errnos[k]);
      struct stat st;
      ASSERT_EQ(lstat(Path("QZ0.CFG").c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & S_IFMT, kind.type);
      EXPECT_EQ(Entries(), std::vector<std::string>{"QZ0.CFG"}) << "nothing made beside it";
      ASSERT_EQ(remove(Path("QZ0.CFG").c_str()), 0);
    }
  }
}

TEST_F(NonRegularTest, DevicesAreNeitherOpenedNorEmptied) {
  testing::Watchdog watchdog;
  Handle handle = 9;
  files_->OpenFile("/dev/null", handle);
  EXPECT_EQ(handle, kNoFile);
  EXPECT_EQ(files_->FileErrorCode(), 75);
  files_->CreateFile("/dev/null");
  EXPECT_EQ(files_->FileErrorCode(), 75);
  struct stat st;
  ASSERT_EQ(stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_FALSE(files_->FileExists("/dev/null"));
}

}  // namespace
}  // namespace zz::dosfile
