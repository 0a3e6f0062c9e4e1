// Creating, opening, writing and closing: handles, names and the codes of their failures.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dosfile/directory_fixture.h"

namespace zz::dosfile {
namespace {

using HandlesTest = testing::DirectoryTest;
using Strings = std::vector<std::string>;

// Handles are the system's own descriptors, which is why fcntl can be asked about them, but
// numbers 0 to 4 are never given out. Opening a file twice gives two separate handles.
TEST_F(HandlesTest, OpenGivesAHandleAboveTheStandardOnes) {
  Put("A.TXT", "abc");
  Handle first = kNoFile;
  Handle second = kNoFile;
  files_->OpenFile("A.TXT", first);
  files_->OpenFile("A.TXT", second);
  EXPECT_GE(first, 5);
  EXPECT_GE(second, 5);
  EXPECT_NE(first, second);
  // Close-on-exec keeps the handle from passing to a program started by exec.
  EXPECT_NE(fcntl(first, F_GETFD) & FD_CLOEXEC, 0);
  files_->CloseFile(first);
  EXPECT_EQ(files_->FileErrorCode(), 0);
  EXPECT_EQ(fcntl(first, F_GETFD), -1) << "the descriptor is closed";
  // The number is no longer the service's, so it must refuse by itself. Passed on to the system,
  // it could close an unrelated descriptor that had since taken the number.
  files_->CloseFile(first);
  EXPECT_EQ(files_->FileErrorCode(), 52) << "closing twice";
  files_->CloseFile(second);
}

TEST_F(HandlesTest, CloseRefusesStandardAndUnknownHandles) {
  for (Handle handle : {Handle{-1}, Handle{0}, Handle{2}, Handle{4}, Handle{1234}}) {
    files_->CloseFile(handle);
    EXPECT_EQ(files_->FileErrorCode(), 52) << "handle " << handle;
    EXPECT_TRUE(files_->FileError()) << "handle " << handle;
  }
  EXPECT_NE(fcntl(2, F_GETFD), -1) << "standard handle 2 stays open";
}

// Descriptors 1 and 2 are normally open in the process, so the system might well accept these
// calls. The refusal has to come from the service, which serves only handles it opened.
TEST_F(HandlesTest, ReadAndWriteRefuseHandlesNotOpenedHere) {
  EXPECT_EQ(files_->ReadLine(2, 100), "");
  EXPECT_EQ(files_->FileErrorCode(), 52);
  files_->WriteText(1, "x");
  EXPECT_EQ(files_->FileErrorCode(), 52);
}

// Empty text is an error, 83, and not a silent success. The kept content also shows that opening a
// file does not cut it short.
TEST_F(HandlesTest, WriteOfEmptyTextWritesNothing) {
  Put("A.TXT", "abc");
  Handle handle = kNoFile;
  files_->OpenFile("A.TXT", handle);
  files_->WriteText(handle, "");
  EXPECT_EQ(files_->FileErrorCode(), 83);
  files_->CloseFile(handle);
  EXPECT_EQ(Get("A.TXT"), "abc");
}

TEST_F(HandlesTest, EachOperationStartsWithoutTheLastOnesError) {
  Put("A.TXT", "abc");
  Handle handle = kNoFile;
  files_->OpenFile("NODIR/A.TXT", handle);
  // Without a real system error here, the zero checks after the next open would prove nothing.
  ASSERT_EQ(files_->FileErrno(), ENOENT);
  files_->OpenFile("A.TXT", handle);
  EXPECT_EQ(files_->FileErrorCode(), 0);
  EXPECT_EQ(files_->FileErrno(), 0);
  files_->CloseFile(handle);
  files_->CloseFile(handle);
  EXPECT_EQ(files_->FileErrorCode(), 52);
  EXPECT_EQ(files_->FileErrno(), 0) << "a refusal of the service's own has no system error";
}

TEST_F(HandlesTest, OpenFailures) {
  Put("RO.TXT", "kept", 0444);
  // Starting from 7 shows that a failed open overwrites the caller's handle with kNoFile and does
  // not leave the old number in place.
  Handle handle = 7;
  files_->OpenFile("RO.TXT", handle);
  EXPECT_EQ(handle, kNoFile);
  // The default access includes writing, so mode 0444 is refused. The code is 75 here, while
  // CreateFile gives 87 for such a file.
  EXPECT_EQ(files_->FileErrorCode(), 75) << "read-only file";
  handle = 7;
  files_->OpenFile("MISSING.TXT", handle);
  EXPECT_EQ(handle, kNoFile);
  EXPECT_EQ(files_->FileErrorCode(), 53) << "missing file";
}

// A missing file is a file not found only where its directory is there; a missing
// directory on the way is a path not found, whichever operation meets it.
TEST_F(HandlesTest, MissingDirectoryIsAPathNotFound) {
  ASSERT_EQ(mkdir(Path("SUB").c_str(), 0755), 0);
  Put("FILE.TXT", "");
  // Each operation is wrapped as a function of the name alone, so all of them can be run against
  // the same bad paths.
  const std::vector<std::pair<const char*, std::function<void(std::string_view)>>> ops = {
      {"CreateFile", [&](std::string_view n) { files_->CreateFile(n); }},
      {"OpenFile",
       [&](std::string_view n) {
         Handle handle = 7;
         files_->OpenFile(n, handle);
         EXPECT_EQ(handle, kNoFile);
       }},
      {"OpenFile for reading",
       [&](std::string_view n) {
         Handle handle = 7;
         files_->OpenFile(n, handle, FileServices::Access::kReadOnly);
         EXPECT_EQ(handle, kNoFile);
       }},
      {"ReplaceFile", [&](std::string_view n) { files_->ReplaceFile(n, "new"); }},
      {"FirstFileName", [&](std::string_view n) { files_->FirstFileName(n); }},
  };
  struct Case {
    const char* name;
    std::int16_t code;
    int err;  // the system's own error, kept beside the code
  };
  const Case cases[] = {
      {"NODIR/X.CFG", 76, ENOENT},
      {"nodir/sub/X.CFG", 76, ENOENT},
      {"FILE.TXT/X.CFG", 76, ENOTDIR},  // a file where a directory should be
  };
  for (const auto& [op, run] : ops) {
    for (const Case& c : cases) {
      run(c.name);
      EXPECT_EQ(files_->FileErrorCode(), c.code) << op << " of " << c.name;
      EXPECT_EQ(files_->FileErrno(), c.err) << op << " of " << c.name;
    }
  }
  for (const auto& [op, run] : ops) {
    // These two would make the missing file in SUB and succeed, which would also break the check
    // that nothing was made.
    if (std::string_view(op) == "CreateFile" || std::string_view(op) == "ReplaceFile") continue;
    run("SUB/MISSING.CFG");
    EXPECT_EQ(files_->FileErrorCode(), 53) << op << " of a missing file in a directory";
  }
  EXPECT_EQ(Entries(), (Strings{"FILE.TXT", "SUB"})) << "nothing made anywhere";
}

TEST_F(HandlesTest, NamesEmptyOrOver64CharactersFailBeforeTheSystemIsAsked) {
  const std::string name65(65, 'A');
  // The name exists, so any operation that asked the system would find or open it.
  Put(name65, "kept");
  // FileExists, CountFiles and FirstFileName answer false, 0 and twelve blanks here, much as for a
  // name that matches nothing. Only the error code 64 tells the caller that the name itself was
  // refused.
  const std::vector<std::pair<const char*, std::function<void(std::string_view)>>> ops = {
      {"FileExists", [&](std::string_view n) { EXPECT_FALSE(files_->FileExists(n)); }},
      {"CountFiles", [&](std::string_view n) { EXPECT_EQ(files_->CountFiles(n), 0); }},
      {"FirstFileName",
       [&](std::string_view n) { EXPECT_EQ(files_->FirstFileName(n), std::string(12, ' ')); }},
      {"CreateFile", [&](std::string_view n) { files_->CreateFile(n); }},
      {"OpenFile",
       [&](std::string_view n) {
         Handle handle = 7;
         files_->OpenFile(n, handle);
         EXPECT_EQ(handle, kNoFile);
       }},
      {"ReplaceFile", [&](std::string_view n) { files_->ReplaceFile(n, "new"); }},
  };
  for (const auto& [op, run] : ops) {
    // The two ends of the rule: 65 characters is one too many, and an empty name is one too few.
    for (std::string_view name : {std::string_view(name65), std::string_view()}) {
      run(name);
      EXPECT_EQ(files_->FileErrorCode(), 64) << op << " of a name of " << name.size();
    }
  }
  EXPECT_EQ(Get(name65), "kept");
  EXPECT_EQ(Entries(), Strings{name65});

  // 64 characters are still a name.
  files_->CreateFile(std::string(64, 'B'));
  EXPECT_EQ(files_->FileErrorCode(), 0);
}

// Counts the entries in Linux's /proc/self/fd. The iterator's own descriptor is counted too, so
// the number is one too high each time and only a comparison of two counts means anything.
std::size_t OpenDescriptors() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

TEST_F(HandlesTest, CreateMakesEmptyOrEmptiesAndClosesAgain) {
  // Taken before the first create, so a descriptor leaked by either the new file or the emptied
  // one would raise the later count.
  std::size_t before = OpenDescriptors();
  files_->CreateFile("NEW.TXT");
  EXPECT_EQ(files_->FileErrorCode(), 0);
  Put("OLD.TXT", "old content");
  files_->CreateFile("OLD.TXT");
  EXPECT_EQ(files_->FileErrorCode(), 0);
  EXPECT_EQ(Get("NEW.TXT"), "");
  EXPECT_EQ(Get("OLD.TXT"), "");
  EXPECT_EQ(Entries(), (Strings{"NEW.TXT", "OLD.TXT"}));
  EXPECT_EQ(OpenDescriptors(), before) << "create leaves nothing open";
}

// The kernel lets root write to a file whatever its mode, so the service has to look at the write
// permission itself. The refusal must also come before the file is emptied.
TEST_F(HandlesTest, CreateRefusesAReadOnlyFileEvenForRoot) {
  Put("RO.CFG", "kept", 0444);
  files_->CreateFile("RO.CFG");
  EXPECT_EQ(files_->FileErrorCode(), 87);
  EXPECT_EQ(Get("RO.CFG"), "kept");
}

// The stored name is lower case and the request upper case, as DOS names ignore case. Open and
// create must both settle on the existing file; a create that missed it would leave two files
// differing only in case.
TEST_F(HandlesTest, ExistingNameIsFoundRegardlessOfCase) {
  Put("qz0.cfg", "lower\r\n");
  Handle handle = kNoFile;
  files_->OpenFile("QZ0.CFG", handle);
  ASSERT_NE(handle, kNoFile);
  EXPECT_EQ(files_->ReadLine(handle, 100), "lower");
  files_->WriteText(handle, "more");
  files_->CloseFile(handle);
  // Creating over a file found under another spelling empties it and keeps its old spelling.
  files_->CreateFile("QZ0.CFG");
  EXPECT_EQ(files_->FileErrorCode(), 0);
  EXPECT_EQ(Entries(), Strings{"qz0.cfg"}) << "no second file beside the first";
  EXPECT_EQ(Get("qz0.cfg"), "");

  // A new name keeps the spelling given.
  files_->CreateFile("Qz5.Cfg");
  EXPECT_EQ(Entries(), (Strings{"Qz5.Cfg", "qz0.cfg"}));
}

// Needs a file system that tells case apart, or the second Put would overwrite the first file.
// With both present, each request must get its exact match and not whichever the directory lists
// first.
TEST_F(HandlesTest, ExactSpellingWinsWhenBothExist) {
  Put("qz0.cfg", "lower\r\n");
  Put("QZ0.CFG", "upper\r\n");
  for (const char* name : {"qz0.cfg", "QZ0.CFG"}) {
    Handle handle = kNoFile;
    files_->OpenFile(name, handle);
    EXPECT_EQ(files_->ReadLine(handle, 100), name[0] == 'q' ? "lower" : "upper") << name;
    files_->CloseFile(handle);
  }
}

TEST_F(HandlesTest, AbsoluteNamesIgnoreTheDirectory) {
  Put("ABS.TXT", "abs\r\n");
  // The service's own directory does not exist, so the open can succeed only if the absolute name
  // is used as it stands. The case of the last part is still ignored: abs.txt finds ABS.TXT.
  FileServices elsewhere("/nonexistent-directory");
  Handle handle = kNoFile;
  elsewhere.OpenFile(Path("abs.txt"), handle);
  ASSERT_NE(handle, kNoFile) << elsewhere.FileErrorCode();
  EXPECT_EQ(elsewhere.ReadLine(handle, 100), "abs");
  elsewhere.CloseFile(handle);
}

TEST_F(HandlesTest, ShortWriteIsDiskFull) {
  Put("BIG.TXT", "");
  // The limit is set in a child because it would apply to every later write of the test program,
  // and an unprivileged process cannot raise its hard limit again.
  int code = testing::InChild([&] {
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write come back short or fail with EFBIG.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{1000, 1000};
    // The exit statuses 255 and 254 stand for a failed set-up, so they cannot be confused with the
    // expected 61.
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 255;
    FileServices files(dir_);
    Handle handle = kNoFile;
    files.OpenFile("BIG.TXT", handle);
    if (handle == kNoFile) return 254;
    // Of the 5000 bytes only 1000 fit under the limit, so the write cannot complete and must be
    // reported as disk full.
    files.WriteText(handle, std::string(5000, 'x'));
    return static_cast<int>(files.FileErrorCode());
  });
  EXPECT_EQ(code, 61);
}

}  // namespace
}  // namespace zz::dosfile
