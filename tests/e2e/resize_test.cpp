// Terminals too small for the screen, and the screen drawn whole after a resize.
#include <gtest/gtest.h>

#include "e2e/screens.h"
#include "support/pty_session.h"

namespace zz::e2e {
namespace {

using testing::PtyOptions;
using testing::PtySession;
using namespace std::chrono_literals;

bool ShowsNotice(const testing::EmulatedTerminal& s, const std::string& size) {
  for (int row = 1; row <= s.rows(); ++row)
    if (s.find(row, "Terminal too small: " + size) > 0) return true;
  return false;
}

TEST(Resize, SmallTerminalShowsItsSizeUntilItIsLargeEnough) {
  PtySession session(PtyOptions::Sized(60, 20));
  ASSERT_TRUE(session.waitFor([](auto& s) { return ShowsNotice(s, "60 x 20"); }))
      << session.screen().dump();
  EXPECT_FALSE(ShowsMainMenu(session.screen()));

  session.resize(80, 25);
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 1); }))
      << session.screen().dump();

  session.resize(79, 25);
  ASSERT_TRUE(session.waitFor([](auto& s) { return ShowsNotice(s, "79 x 25"); }))
      << session.screen().dump();

  // Keys typed meanwhile are dropped: nothing acts unseen.
  session.type("\x1b[B");
  session.pump(100ms);
  session.resize(100, 40);
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 1); }))
      << session.screen().dump();
  EXPECT_FALSE(ShowsNotice(session.screen(), "79 x 25"));
  EXPECT_EQ(session.screen().text(30, 1, 100), std::string(100, ' '));
}

TEST(Resize, GrowingDrawsTheScreenWhole) {
  PtySession session;
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 1); }));
  session.resize(120, 50);
  // A terminal that grows may lose or garble what it showed; the program draws it again.
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 1); }));
  const std::size_t before = session.outputSize();
  session.resize(120, 51);
  const auto redrawn = [&] {
    return session.output().find("\x1b[2J", before) != std::string::npos;
  };
  session.waitFor([&](auto&) { return redrawn() && MenuWithHighlightOn(session.screen(), 1); });
  EXPECT_TRUE(redrawn()) << "a resize clears the window and draws the screen again";
  EXPECT_TRUE(MenuWithHighlightOn(session.screen(), 1));
}

}  // namespace
}  // namespace zz::e2e
