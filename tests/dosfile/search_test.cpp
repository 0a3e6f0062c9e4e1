// Searches: what a pattern matches, which entries count as files, and the result name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "dosfile/directory_fixture.h"
#include "dosfile/dos_names.h"

namespace zz::dosfile {
namespace {

using SearchTest = testing::DirectoryTest;

TEST(PatternMatch, DosWildcardsRegardlessOfCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*.KBS", "K1.KBS", true},
      {"*.KBS", "k1.kbs", true},
      {"*.kbs", "K1.KBS", true},
      {"*.KBS", "K1.KBSX", false},
      {"*.KBS", "KBS", false},
      {"*.KBS", "A.B.KBS", true},  // the extension is what follows the last dot
      {"*.KBS", "X.KBS.OLD", false},
      {"QZ?.CFG", "QZ0.CFG", true},
      {"QZ?.CFG", "qz7.cfg", true},
      {"QZ?.CFG", "QZ10.CFG", false},
      {"QZ?.CFG", "QZ.CFG", true},   // a trailing ? may stand for nothing
      {"Q?Z.CFG", "QZ.CFG", false},  // but not inside a part
      {"?.KBS", "AB.KBS", false},
      {"QZ0.CFG", "qz0.cfg", true},
      {"QZ0.CFG", "QZ0.CFGX", false},
      // A `*` fills the rest of its part; what follows it there is not looked at.
      {"A*B.TXT", "AXYZ.TXT", true},
      {"A*B.C", "AXXB.C", true},
      {"A*B.C", "AB.C", true},
      {"A*B.C", "A.C", true},
      {"A*B.C", "AXXBX.C", true},
      {"A*B.C", "BXXB.C", false},
      {"A*B.C", "AXXB.D", false},  // but the other part still counts
      {"*Z.KBS", "K1.KBS", true},
      {"QZ*.C*X", "qz0.cfg", true},
      {"QZ*.CFG", "XQZ0.CFG", false},
      {"A?*.TXT", "A.TXT", true},  // the `?` before it may stand for nothing
      {"A?*.TXT", "B.TXT", false},
      {"*.*", "README", true},
      {"*.*", "A.B", true},
      {"*", "README", true},
      {"*", "A.B", false},
      {"QZ0.", "QZ0", true},
      // The temporary names of a save never pass for a configuration or settings file.
      {"QZ?.CFG", ".QZ0.CFG.aB3xYz", false},
      {"*.CFG", ".QZ0.CFG.aB3xYz", false},
      {"*.KBS", ".S15.KBS.KBSxyz", false},
      {"*.MSS", ".M050.MSS.abcdef", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(names::MatchesPattern(c.pattern, c.name), c.matches)
        << "pattern " << c.pattern << " name " << c.name;
  }
}

TEST_F(SearchTest, NoMatch) {
  Put("OTHER.TXT", "");
  EXPECT_FALSE(files_->FileExists("QZ0.CFG"));
  EXPECT_FALSE(files_->FileError());
  EXPECT_EQ(files_->CountFiles("*.KBS"), 0);
  EXPECT_FALSE(files_->FileError());
  EXPECT_EQ(files_->FirstFileName("*.KBS"), std::string(12, ' '));
  EXPECT_EQ(files_->FileErrorCode(), 53);
}

TEST_F(SearchTest, FindsRegularFilesOnlyInNameOrder) {
  Put("b2.kbs", "");
  Put("A1.KBS", "", 0444);  // read-only files are found too
  Put("C3.KBS", "");
  ASSERT_EQ(mkdir(Path("D4.KBS").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo(Path("E5.KBS").c_str(), 0644), 0);
  ASSERT_EQ(symlink("MISSING", Path("F6.KBS").c_str()), 0);
  ASSERT_EQ(symlink("C3.KBS", Path("G7.KBS").c_str()), 0);  // a link to a file is that file
  EXPECT_EQ(files_->CountFiles("*.KBS"), 4);
  EXPECT_EQ(files_->FileErrorCode(), 0);
  EXPECT_TRUE(files_->FileExists("*.kbs"));
  EXPECT_EQ(files_->FirstFileName("*.KBS"), "A1.KBS      ");
  EXPECT_EQ(files_->FileErrorCode(), 0);
  for (const char* name : {"D4.KBS", "E5.KBS", "F6.KBS"}) {
    EXPECT_FALSE(files_->FileExists(name)) << name;
    EXPECT_FALSE(files_->FileError()) << name;
  }
  EXPECT_TRUE(files_->FileExists("g7.kbs"));
}

TEST_F(SearchTest, ThreeMatches) {
  for (const char* name : {"QZ1.CFG", "qz2.cfg", "Qz3.Cfg", "QZ.TXT"}) Put(name, "");
  EXPECT_EQ(files_->CountFiles("QZ?.CFG"), 3);
  EXPECT_TRUE(files_->FileExists("QZ2.CFG"));
}

TEST_F(SearchTest, StarEndsItsPartOfThePattern) {
  for (const char* name : {"AXYZ.TXT", "AB.TXT", "BXYB.TXT", "AXYB.DOC"}) Put(name, "");
  EXPECT_EQ(files_->CountFiles("A*B.TXT"), 2);
  EXPECT_EQ(files_->FirstFileName("a*b.txt"), "AB.TXT      ");
  EXPECT_TRUE(files_->FileExists("*Q.DOC"));
}

TEST_F(SearchTest, ResultNameIsCutOrPaddedTo12) {
  Put("LONGERNAME.MSS", "");
  EXPECT_EQ(files_->FirstFileName("*.MSS"), "LONGERNAME.M");
  Put("S.KBS", "");
  EXPECT_EQ(files_->FirstFileName("*.KBS"), "S.KBS       ");
}

TEST_F(SearchTest, PatternInASubdirectory) {
  ASSERT_EQ(mkdir(Path("sub").c_str(), 0755), 0);
  Put("sub/X.KBS", "");
  EXPECT_EQ(files_->FirstFileName("sub/*.KBS"), "X.KBS       ");
  EXPECT_FALSE(files_->FileExists("nodir/*.KBS"));
  EXPECT_EQ(files_->FileErrorCode(), 76) << "a missing directory is a path not found";
  EXPECT_EQ(files_->CountFiles("nodir/*.KBS"), 0);
  EXPECT_EQ(files_->FileErrorCode(), 76);
}

}  // namespace
}  // namespace zz::dosfile
