#pragma once
// The keys that lead a program in a pseudo-terminal to one of its screens, each step
// waited for; a step that does not come is a fatal failure of the test.
#include <gtest/gtest.h>

#include "e2e/screens.h"
#include "support/pty_session.h"

namespace zz::e2e {

// From the start, through the main menu's first item and P, to the palette selector.
inline void OpenPaletteSelector(testing::PtySession& session) {
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 1); }));
  session.type("\r");
  ASSERT_TRUE(session.waitFor([](auto& s) { return ShowsColourSelector(s); }));
  session.type("p");
  ASSERT_TRUE(session.waitFor([](auto& s) { return ShowsPaletteSelector(s); }))
      << session.screen().dump();
}

}  // namespace zz::e2e
