// The mouse over the terminal: the main menu uses it as a roller and a click as Enter.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "e2e/screens.h"
#include "e2e/terminal_session.h"

namespace zz::e2e {
namespace {

std::string Motion(int column, int row) {
  return "\x1b[<35;" + std::to_string(column) + ";" + std::to_string(row) + "M";
}

TEST(Mouse, RollingDownMovesTheHighlightAndAClickActsAsEnter) {
  TerminalSession session;
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 1); }));
  ASSERT_EQ(session.screen().mouseMode(), 3);
  // The pointer can be anywhere on the terminal: only its motion counts.
  session.send(Motion(60, 15));
  session.send(Motion(60, 16));
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 2); }))
      << session.screen().dump();
  session.send(Motion(61, 17));
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 3); }));
  // Sideways motion does nothing here.
  session.send(Motion(70, 17));
  session.pump(200ms);
  EXPECT_TRUE(MenuWithHighlightOn(session.screen(), 3));
  session.send(Motion(70, 16));
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 2); }));
  session.send(Motion(70, 17));
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 3); }));

  // A click on "Quit ZURAZORE <Esc>" quits.
  session.send("\x1b[<0;70;17M\x1b[<0;70;17m");
  const auto status = session.waitExit();
  ASSERT_TRUE(status.has_value()) << session.screen().dump();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_EQ(session.screen().mouseMode(), 0);
}

TEST(Mouse, RightClickActsAsEnterToo) {
  TerminalSession session;
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 1); }));
  session.send("\x1b[F");  // End: "Quit ZURAZORE <Esc>"
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 3); }));
  session.send("\x1b[<2;5;5M\x1b[<2;5;5m");
  const auto status = session.waitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

}  // namespace
}  // namespace zz::e2e
