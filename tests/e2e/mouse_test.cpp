// The mouse over the terminal: the main menu uses it as a roller and a click as Enter.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "e2e/screens.h"
#include "support/pty_session.h"

namespace zz::e2e {
namespace {

using testing::PtySession;
using namespace std::chrono_literals;

std::string Motion(int column, int row) {
  return "\x1b[<35;" + std::to_string(column) + ";" + std::to_string(row) + "M";
}

TEST(Mouse, RollingDownMovesTheHighlightAndAClickActsAsEnter) {
  PtySession session;
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 1); }));
  ASSERT_EQ(session.screen().mouseMode(), 3);
  // The pointer can be anywhere on the terminal: only its motion counts.
  session.type(Motion(60, 15));
  session.type(Motion(60, 16));
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 2); }))
      << session.screen().dump();
  session.type(Motion(61, 17));
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 3); }));
  // Sideways motion does nothing here.
  session.type(Motion(70, 17));
  session.pump(200ms);
  EXPECT_TRUE(MenuWithHighlightOn(session.screen(), 3));
  session.type(Motion(70, 16));
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 2); }));
  session.type(Motion(70, 17));
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 3); }));

  // A click on "Quit ZURAZORE <Esc>" quits.
  session.type("\x1b[<0;70;17M\x1b[<0;70;17m");
  const auto status = session.waitExit();
  ASSERT_TRUE(status.has_value()) << session.screen().dump();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_EQ(session.screen().mouseMode(), 0);
}

TEST(Mouse, RightClickActsAsEnterToo) {
  PtySession session;
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 1); }));
  session.type("\x1b[F");  // End: "Quit ZURAZORE <Esc>"
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 3); }));
  session.type("\x1b[<2;5;5M\x1b[<2;5;5m");
  const auto status = session.waitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

}  // namespace
}  // namespace zz::e2e
