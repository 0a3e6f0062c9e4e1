/*
 * Gives each test a fresh directory and a FileServices object working in it, and clears both away
 * afterwards. Put, Get and Entries reach the directory through the system and the standard
 * library, not through FileServices, so they check its work independently. InChild and Watchdog
 * serve tests that change process-wide state or might hang.
 */
#include "dosfile/temp_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace zz::dosfile::testing {

namespace fs = std::filesystem;

void TempDirTest::SetUp() {
  std::string pattern = (fs::temp_directory_path() / "dosfile-XXXXXX").string();
  // mkdtemp writes the final name over the X's in place. If it fails, dir_ stays empty and
  // TearDown removes nothing.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr) << pattern;
  dir_ = pattern;
  files_ = std::make_unique<FileServices>(dir_);
}

void TempDirTest::TearDown() {
  files_.reset();
  if (dir_.empty()) return;
  // Tests take permissions away; give them back so that everything can be removed.
  std::error_code ec;
  fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
  // A directory is visited before its contents, so its permissions are back by the time the
  // iterator enters it.
  for (auto it = fs::recursive_directory_iterator(dir_, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    if (it->is_directory(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(dir_, ec);
  EXPECT_FALSE(fs::exists(dir_)) << "left behind: " << dir_;
}

void TempDirTest::Put(const std::string& name, const std::string& bytes, mode_t mode) const {
  std::string path = Path(name);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
  }
  // Set explicitly because the umask would cut the mode at creation.
  ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

std::string TempDirTest::Get(const std::string& name) const {
  std::string bytes;
  int fd = open(Path(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "<cannot open " + name + ">";
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0)
    bytes.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  return bytes;
}

std::vector<std::string> TempDirTest::Entries() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

int InChild(const std::function<int()>& body) {
  pid_t pid = fork();
  // _exit keeps the child from running the parent's exit handlers or flushing its copied output
  // buffers.
  if (pid == 0) _exit(body());
  if (pid < 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

Watchdog::Watchdog() {
  // A process has one alarm, so watchdogs must not overlap.
  alarm(10);
}
Watchdog::~Watchdog() {
  alarm(0);
}

}  // namespace zz::dosfile::testing
