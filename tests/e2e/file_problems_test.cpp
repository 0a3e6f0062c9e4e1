// What the main menu tells a user about the configuration file, in the words of the real
// cause, and that it stops telling once the cause is gone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "e2e/screens.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace zz::e2e {
namespace {

using testing::EmulatedTerminal;
using testing::PtyOptions;
using testing::PtySession;

constexpr int kProblemRow = 17;

// The main menu with exactly this problem line, centred as the menu's other texts are
// (an empty text: no problem line at all).
bool MenuSays(const EmulatedTerminal& s, const std::string& problem) {
  std::string row(80, ' ');
  if (!problem.empty()) {
    const int twice = 80 - static_cast<int>(problem.size());
    const int column = twice / 2 + (twice % 2 != 0 && (twice / 2) % 2 != 0 ? 1 : 0);
    row.replace(static_cast<std::size_t>(column - 1), problem.size(), problem);
  }
  return ShowsMainMenu(s) && s.text(kProblemRow, 1, 80) == row;
}

TEST(FileProblems, UnwritableDirectoryIsNamedAsAPermissionProblem) {
  testing::TempDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);  // readable, not writable, for everyone
  PtyOptions options;
  options.directory = dir.str();
  options.unprivileged = true;  // root would pass the permissions
  PtySession session(options);
  EXPECT_TRUE(session.waitFor([](auto& s) {
    return MenuSays(s, "QZ0.CFG could not be created: permission denied");
  })) << session.screen().dump();
  EXPECT_FALSE(dir.exists("QZ0.CFG"));
}

TEST(FileProblems, ProblemLineGoesOnceTheFileIsSaved) {
  PtySession session(PtyOptions::WithFile("QZ0.CFG", std::string(120, 'X') + "\r\n"));
  ASSERT_TRUE(session.waitFor([](auto& s) {
    return MenuSays(s, "QZ0.CFG could not be read: a line is too long");
  })) << session.screen().dump();
  session.type("\r");
  ASSERT_TRUE(session.waitFor([](auto& s) { return ShowsColourSelector(s); }))
      << session.screen().dump();
  session.type("\x1b");
  ASSERT_TRUE(session.waitFor([](auto& s) {
    return s.text(8, 28, 23) == "Save QZ0.CFG (Y/N/Oops)";
  })) << session.screen().dump();
  session.type("Y");
  EXPECT_TRUE(session.waitFor([](auto& s) { return MenuSays(s, ""); })) << session.screen().dump();
  EXPECT_EQ(std::filesystem::file_size(session.directory() / "QZ0.CFG"), 398u);
}

}  // namespace
}  // namespace zz::e2e
