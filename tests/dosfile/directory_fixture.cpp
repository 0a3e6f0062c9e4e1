/*
 * Gives each test a fresh directory with file services on it, and supplies helpers that write and
 * read files there, run code in a child process or limit how long a call may block.
 */
#include "dosfile/directory_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace zz::dosfile::testing {

namespace fs = std::filesystem;

void DirectoryTest::SetUp() {
  temp_.emplace();
  dir_ = temp_->str();
  files_ = std::make_unique<FileServices>(dir_);
}

void DirectoryTest::TearDown() {
  // The services go before the directory they work in.
  files_.reset();
  temp_.reset();
  EXPECT_FALSE(fs::exists(dir_)) << "left behind: " << dir_;
}

void DirectoryTest::Put(const std::string& name, const std::string& bytes, mode_t mode) const {
  std::string path = Path(name);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
  }
  ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

std::string DirectoryTest::Get(const std::string& name) const {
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

std::vector<std::string> DirectoryTest::Entries() const {
  return temp_->entries();
}

int InChild(const std::function<int()>& body) {
  pid_t pid = fork();
  // _exit skips the exit handlers and stdio buffers the child inherited, so the parent's output is
  // not written twice.
  if (pid == 0) _exit(body());
  if (pid < 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

Watchdog::Watchdog() {
  // A process has one alarm, so a second Watchdog inside the first would replace its time and
  // cancel it on leaving.
  alarm(10);
}
Watchdog::~Watchdog() {
  alarm(0);
}

}  // namespace zz::dosfile::testing
