// Keys as different terminals send them, on the main menu.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "e2e/screens.h"
#include "support/printable.h"
#include "support/pty_session.h"
#include "support/vterm_screen.h"

namespace zz::e2e {
namespace {

using testing::PtySession;
using namespace std::chrono_literals;

using testing::Printable;

// One session runs through the whole table, and nearly every step aims at a different item from
// the one before, so a key that is ignored leaves the highlight in the wrong place and the wait
// fails.
TEST(Keys, EveryDialectMovesTheHighlight) {
  struct Case {
    const char* key;
    std::string bytes;
    int item;  // where the highlight goes
  };
  // Each step starts where the one before left the highlight.
  const Case kSteps[] = {
      {"xterm Down", "\x1b[B", 2},
      {"xterm Up", "\x1b[A", 1},
      {"application Down", "\x1bOB", 2},
      {"application Up", "\x1bOA", 1},
      {"xterm End", "\x1b[F", 3},
      {"xterm Home", "\x1b[H", 1},
      {"application End", "\x1bOF", 3},
      {"application Home", "\x1bOH", 1},
      {"tmux/linux End", "\x1b[4~", 3},
      {"tmux/linux Home", "\x1b[1~", 1},
      {"rxvt End", "\x1b[8~", 3},
      {"rxvt Home", "\x1b[7~", 1},
      {"xterm Ctrl+End", "\x1b[1;5F", 3},
      {"xterm Ctrl+Home", "\x1b[1;5H", 1},
      {"rxvt Ctrl+End", "\x1b[8^", 3},
      {"rxvt Ctrl+Home", "\x1b[7^", 1},
      {"PgDn", "\x1b[6~", 3},
      {"PgUp", "\x1b[5~", 1},
      {"unknown sequence", "\x1b[99~", 1},
      {"Down twice at once", "\x1b[B\x1b[B", 3},
  };
  PtySession session;
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 1); }))
      << session.screen().dump();
  for (const auto& step : kSteps) {
    // Taken before the key is typed, so the difference at the end of the step counts this step's
    // output alone, including what arrives during the pump.
    const std::size_t before = session.outputSize();
    session.type(step.bytes);
    EXPECT_TRUE(session.waitFor([&](auto& s) { return MenuWithHighlightOn(s, step.item); }))
        << step.key << " input \"" << Printable(step.bytes) << "\"";
    // Nothing else: no stray characters typed as text, no quit.
    session.pump(60ms);
    // The unknown sequence expects item 1, where PgUp has just left the highlight, so the wait
    // above can succeed before the key is even read. This second look, after the pause, is what
    // would show a late move.
    EXPECT_TRUE(MenuWithHighlightOn(session.screen(), step.item))
        << step.key << " input \"" << Printable(step.bytes) << "\"\n"
        << session.screen().dump();
    // Only the changed lines are sent, not the whole screen.
    EXPECT_LT(session.outputSize() - before, 400u) << step.key;
  }
}

TEST(Keys, LoneEscQuits) {
  PtySession session;
  ASSERT_TRUE(session.waitFor([](auto& s) { return ShowsMainMenu(s); }));
  // The same byte begins the arrow and Home sequences typed in the table above; here nothing
  // follows it, so it has to count as a key of its own.
  session.type("\x1b");
  const auto status = session.waitExit();
  ASSERT_TRUE(status.has_value()) << "Esc alone did not end the program";
  // The value is a raw wait status: WEXITSTATUS means something only when WIFEXITED holds, so a
  // program killed by a signal fails here too.
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
}

TEST(Keys, LowerCaseQQuits) {
  PtySession session;
  ASSERT_TRUE(session.waitFor([](auto& s) { return ShowsMainMenu(s); }));
  session.type("q");
  // An empty result means that no exit was seen, and the assertion then leaves the test before the
  // status is dereferenced.
  const auto status = session.waitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
}

}  // namespace
}  // namespace zz::e2e
