#pragma once
// A fresh directory per test (a TempDir), with the file services pointed at it, and the
// few file helpers the tests need to set up and inspect it. Everything is removed
// afterwards.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dosfile/file_services.h"
#include "support/temp_dir.h"

namespace zz::dosfile::testing {

class DirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  // Writes the file whole and gives it exactly this mode, whatever the umask.
  void Put(const std::string& name, const std::string& bytes, mode_t mode = 0644) const;
  // The file's bytes, or a text saying it cannot be opened (never equal to a content the
  // tests expect).
  std::string Get(const std::string& name) const;
  // The names in the directory (not in subdirectories), sorted.
  std::vector<std::string> Entries() const;

  std::string dir_;
  std::unique_ptr<FileServices> files_;

 private:
  std::optional<zz::testing::TempDir> temp_;
};

// Runs `body` in a forked child and gives back its exit status (0 to 255), or -1 when the
// child did not exit normally. For what must not touch the test program itself: resource
// limits, signal dispositions, another user.
int InChild(const std::function<int()>& body);

// Aborts the test program if a call that must fail at once blocks instead.
class Watchdog {
 public:
  Watchdog();
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
};

}  // namespace zz::dosfile::testing
