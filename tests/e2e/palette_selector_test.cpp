// The palette selector: a register change recolours the whole screen at once, and keys
// without a function beep, once per key, through the terminal bell where there is no
// sound device.
#include <gtest/gtest.h>

#include "e2e/screen_roads.h"
#include "e2e/screens.h"
#include "support/pty_session.h"

namespace zz::e2e {
namespace {

using testing::PtyOptions;
using testing::PtySession;
using namespace std::chrono_literals;

TEST(PaletteSelector, RegisterChangeRecoloursAndErrorsRingOnce) {
  PtyOptions options;
  // No sound device: the sound library finds no configuration.
  options.environment.emplace_back("ALSA_CONFIG_PATH", "/nonexistent/asound.conf");
  PtySession session(options);
  ASSERT_NO_FATAL_FAILURE(OpenPaletteSelector(session));
  const auto& s = session.screen();
  ASSERT_TRUE(s.cell(5, 1).bg.rgbIs(0, 0, 0));
  ASSERT_TRUE(s.cell(2, 1).bg.rgbIs(0, 0, 0));

  // Right on entry 0: text colour 0 becomes palette value 1, blue, wherever it shows.
  session.type("\x1b[C");
  EXPECT_TRUE(session.waitFor([](auto& t) {
    return t.cell(5, 1).bg.rgbIs(0, 0, 0xAA) && t.cell(2, 1).bg.rgbIs(0, 0, 0xAA);
  })) << "palette register 0 changed, the black cells should be blue";

  // A key without a function: three tones, one ring.
  ASSERT_EQ(s.bells(), 0);
  session.type("x");
  ASSERT_TRUE(session.waitFor([](auto& t) { return t.bells() > 0; }));
  session.pump(500ms);
  EXPECT_EQ(s.bells(), 1);
  session.type("x");
  session.pump(500ms);
  EXPECT_EQ(s.bells(), 2);

  session.type("\x1b");
  EXPECT_TRUE(session.waitFor([](auto& t) { return ShowsColourSelector(t); }));
}

}  // namespace
}  // namespace zz::e2e
