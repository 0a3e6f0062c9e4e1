// Terminals as people have them: entries that count fewer colours than the terminal
// shows, locales without UTF-8, windows smaller or larger than the screen, the wheel.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "e2e/screens.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace zz::e2e {
namespace {

using testing::EmulatedTerminal;
using testing::PtyOptions;
using testing::PtySession;
using namespace std::chrono_literals;

bool ShowsNotice(const EmulatedTerminal& s) {
  for (int row = 1; row <= s.rows(); ++row)
    if (s.find(row, "Terminal too small") > 0) return true;
  return false;
}

// The first byte of 0x80 or above in the output, as its offset; npos when there is none.
std::size_t FirstHighByte(const std::string& out) {
  const auto at = std::find_if(out.begin(), out.end(),
                               [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  return at == out.end() ? std::string::npos : static_cast<std::size_t>(at - out.begin());
}

// Frames are bracketed for synchronized output only where the terminal reports the mode;
// st, for one, logs every bracket it does not know.
TEST(Terminals, SynchronizedOutputOnlyWhereTheTerminalReportsIt) {
  struct Case {
    const char* what;
    std::string reply;
    bool brackets;
  };
  const Case kCases[] = {
      {"xterm's attributes alone", "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", false},
      {"mode 2026 not recognized", "\x1b[?2026;0$y\x1b[?62;22c", false},
      {"mode 2026 reset", "\x1b[?2026;2$y\x1b[?62;22c", true},
      {"no answer at all", "", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    PtyOptions options;
    options.queryReply = c.reply;
    PtySession session(options);
    ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 1); }));
    session.type("\x1b[B");
    ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 2); }));
    session.type("Q");
    ASSERT_TRUE(session.waitExit().has_value());
    session.pump(20ms);
    EXPECT_EQ(session.output().find("\x1b[?2026h") != std::string::npos, c.brackets);
    EXPECT_EQ(session.output().find("\x1b[?2026l") != std::string::npos, c.brackets);
    EXPECT_NE(session.output().find("\x1b[?2026$p"), std::string::npos) << "the mode is asked";
  }
}

TEST(Terminals, PlainXtermShowsTheBrightBackgroundsOfThePatch) {
  PtySession session(PtyOptions::Terminal("xterm", ""));
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 1); }));
  session.type("\r");
  ASSERT_TRUE(session.waitFor([](auto& s) { return ShowsColourSelector(s); }))
      << session.screen().dump();
  const auto& s = session.screen();
  for (int b = 0; b < 8; ++b) {
    SCOPED_TRACE("background " + std::to_string(b));
    // Foreground 0 on background b and on background b + 8.
    const auto dark = s.cell(3 + b, 2);
    const auto bright = s.cell(3 + b + 8, 2);
    ASSERT_TRUE(dark.bg.indexed && bright.bg.indexed);
    EXPECT_EQ(bright.bg.index, dark.bg.index + 8);
    EXPECT_NE(bright.bg.r + bright.bg.g + bright.bg.b, dark.bg.r + dark.bg.g + dark.bg.b);
  }
}

TEST(Terminals, WithoutUtf8NoByteAbove127AndTheFramesStillDrawn) {
  PtyOptions options;
  options.environment = {{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}, {"LANG", "C"}};
  PtySession session(options);
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 1); }))
      << session.screen().dump();
  const auto& s = session.screen();
  // Through the alternate character set the frame is line drawing, not text.
  EXPECT_EQ(s.text(6, 30, 1), "┌");
  EXPECT_EQ(s.text(10, 30, 21), "└───────────────────┘");

  session.type("\r");
  ASSERT_TRUE(session.waitFor([](auto& t) { return ShowsColourSelector(t); })) << s.dump();
  // The cursor's triangles beside the patch are ASCII.
  bool triangles = false;
  for (int row = 3; row <= 18; ++row) triangles = triangles || s.find(row, ">QZ<") > 0;
  EXPECT_TRUE(triangles) << s.dump();
  session.type("p");
  ASSERT_TRUE(session.waitFor([](auto& t) { return ShowsPaletteSelector(t); })) << s.dump();
  session.type("\x1b");
  ASSERT_TRUE(session.waitFor([](auto& t) { return ShowsColourSelector(t); })) << s.dump();
  session.type("\x1b");
  ASSERT_TRUE(session.waitFor([](auto& t) { return ShowsSavePrompt(t); })) << s.dump();
  session.type("n");
  ASSERT_TRUE(session.waitFor([](auto& t) { return ShowsMainMenu(t); })) << s.dump();
  session.type("p");
  ASSERT_TRUE(session.waitFor([](auto& t) { return ShowsGallery(t); })) << s.dump();
  session.type(" p");
  ASSERT_TRUE(session.waitFor([](auto& t) { return ShowsPaletteSelector(t); })) << s.dump();
  session.type("\x1b\x1b");
  ASSERT_TRUE(session.waitFor([](auto& t) { return ShowsMainMenu(t); })) << s.dump();
  session.type("q");
  ASSERT_TRUE(session.waitExit().has_value());

  const std::size_t high = FirstHighByte(session.output());
  EXPECT_EQ(high, std::string::npos)
      << "byte " << int{static_cast<unsigned char>(session.output()[high])} << " at " << high;
}

TEST(Terminals, KeysTypedBehindTheNoticeDoNothing) {
  PtySession session(PtyOptions::Sized(80, 24));
  ASSERT_TRUE(session.waitFor([](auto& s) { return ShowsNotice(s); })) << session.screen().dump();
  // A digit would create QZ5.CFG, Y open the colour selector, Down move the highlight.
  session.type("5");
  session.type("y\x1b[B\x1b[C");
  session.type("\x1b[<35;10;10M\x1b[<35;10;12M");
  session.pump(200ms);
  session.resize(80, 25);
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 1); }))
      << session.screen().dump();
  EXPECT_FALSE(std::filesystem::exists(session.directory() / "QZ5.CFG"));
  // Once the screen shows, keys act again.
  session.type("\x1b[B");
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 2); }));
}

TEST(Terminals, SmallXtermIsAskedToGrowAndGetsItsSizeBack) {
  PtySession session(PtyOptions::Sized(80, 24));
  ASSERT_TRUE(session.waitFor(
      [&](auto&) { return session.output().find("\x1b[8;25;80t") != std::string::npos; }));
  session.resize(80, 25);  // as xterm does when asked
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 1); }));
  session.type("q");
  ASSERT_TRUE(session.waitExit().has_value());
  EXPECT_TRUE(session.output().ends_with("\x1b[8;24;80t"))
      << "the window's own size is given back at the end";
}

TEST(Terminals, InsideTmuxTheWindowIsNotAskedToGrow) {
  // TMUX names a server that is not there (tests/e2e/multiplexer_test.cpp asks a real
  // one): asking it whether its status line is on comes to nothing.
  testing::TempDir noServer;
  PtyOptions options = PtyOptions::Sized(80, 24);
  options.environment = {{"TERM", "tmux-256color"},
                         {"TMUX", (noServer / "socket").string() + ",1,0"},
                         {"LANG", "C.UTF-8"}};
  PtySession session(options);
  ASSERT_TRUE(session.waitFor([](auto& s) { return ShowsNotice(s); })) << session.screen().dump();
  session.resize(80, 25);
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 1); }))
      << session.screen().dump();
  EXPECT_EQ(session.output().find("\x1b[8;"), std::string::npos) << "tmux is not asked";
}

TEST(Terminals, AWheelNotchMovesTheHighlightLikeACursorKey) {
  PtySession session;
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 1); }));
  session.type("\x1b[<65;40;12M");  // wheel down
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 2); }))
      << session.screen().dump();
  session.type("\x1b[<65;40;12M");
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 3); }));
  session.type("\x1b[<64;40;12M");  // wheel up
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 2); }));
}

TEST(Terminals, KeypadEnterInApplicationModeOpensTheSelector) {
  PtySession session;
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 1); }));
  session.type("\x1bOM");
  ASSERT_TRUE(session.waitFor([](auto& s) { return ShowsColourSelector(s); }))
      << session.screen().dump();
}

TEST(Terminals, UrxvtMotionWithoutTheMotionBitMovesTheColourCursor) {
  PtySession session;
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 1); }));
  // The highlight follows motion reported as code 31 (no button, motion bit not set).
  session.type("\x1b[<31;60;10M\x1b[<31;60;11M");
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 2); }))
      << session.screen().dump();
  session.type("\x1b[<31;60;10M");
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 1); }))
      << session.screen().dump();
  session.type("\r");
  ASSERT_TRUE(session.waitFor([](auto& s) { return ShowsColourSelector(s); }))
      << session.screen().dump();
  ASSERT_TRUE(session.waitFor([](auto& s) { return s.find(20, "Foreground: 11/Light Cyan") > 0; }))
      << session.screen().dump();
  session.type("\x1b[<31;60;10M\x1b[<31;61;10M");
  ASSERT_TRUE(session.waitFor([](auto& s) { return s.find(20, "Foreground: 12/Light Red ") > 0; }))
      << "[" << session.screen().text(20, 1, 40) << "]";
}

}  // namespace
}  // namespace zz::e2e
