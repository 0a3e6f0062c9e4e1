// Esc reaches the program however the terminal stack delivers it: glued to the next key in
// one read, as tmux passes an Esc typed within its escape-time, and through the real GNU
// screen, which would hold a lone Esc until the next key were mouse reporting on.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "e2e/multiplexer.h"
#include "e2e/screens.h"
#include "support/pty_session.h"
#include "support/read_file.h"
#include "support/temp_dir.h"

namespace zz::e2e {
namespace {

using testing::EmulatedTerminal;
using testing::PtySession;
using testing::ReadBytes;
using namespace std::chrono_literals;

std::string Fixture(const char* name) {
  return ReadBytes(std::string(ZZ_FIXTURES) + "/" + name);
}

TEST(Escape, EscGluedToYInOneReadSavesFromTheSelector) {
  PtySession session;
  ASSERT_TRUE(session.waitFor([](auto& s) { return ShowsMainMenu(s); })) << session.screen().dump();
  EXPECT_EQ(ReadBytes(session.directory() / "QZ0.CFG"), Fixture("created_default.cfg"));
  session.type("\r");
  ASSERT_TRUE(session.waitFor([](auto& s) { return ShowsColourSelector(s); }))
      << session.screen().dump();
  // One write, so one read: Esc opens the save prompt and y answers it.
  session.type("\x1by");
  ASSERT_TRUE(session.waitFor([](auto& s) { return ShowsMainMenu(s); })) << session.screen().dump();
  EXPECT_EQ(ReadBytes(session.directory() / "QZ0.CFG"), Fixture("saved_default.cfg"));
}

// Keys in one write count as typed in their order: what came before the main menu's
// discard of keys typed ahead (an Esc still held for its pause among them) is discarded;
// what a multiplexer glued to an Esc was typed after it, and acts where the Esc leads.
TEST(Escape, KeysInOneWriteAreTypedAheadInTheirOrder) {
  struct Case {
    const char* what;
    const char* open;  // from the main menu to where the keys are typed
    bool (*opened)(const EmulatedTerminal&);
    const char* keys;
    bool (*after)(const EmulatedTerminal&);
  };
  const auto mainMenu = [](const EmulatedTerminal& s) { return ShowsMainMenu(s); };
  const Case kCases[] = {
      {"n and Esc in the save prompt", "\r\x1b", ShowsSavePrompt, "n\x1b", mainMenu},
      {"Esc, Esc in the gallery", "P", ShowsGallery, "\x1b\x1b", mainMenu},
      {"Esc glued to P in the gallery", "P", ShowsGallery, "\x1bP", ShowsGallery},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    PtySession session;
    ASSERT_TRUE(session.waitFor(mainMenu));
    for (const char* key = c.open; *key != 0; ++key) session.type(std::string(1, *key));
    ASSERT_TRUE(session.waitFor(c.opened)) << session.screen().dump();
    const std::size_t before = session.outputSize();
    session.type(c.keys);
    session.pump(300ms);
    // The Esc has led out of the screen: the main menu was drawn meanwhile.
    EXPECT_NE(session.output().find("Select Option", before), std::string::npos);
    EXPECT_FALSE(session.status().has_value()) << "the program ended";
    EXPECT_TRUE(c.after(session.screen())) << session.screen().dump();
  }
}

// The screens by their titles alone: how a multiplexer draws their frames is another test's
// business.
bool TitledMainMenu(const EmulatedTerminal& s) {
  return s.find(4, "Configuration File: QZ0.CFG") > 0 && s.find(1, "Color Selector") == 0;
}
bool TitledColourSelector(const EmulatedTerminal& s) {
  return s.find(1, "Color Selector") > 0;
}

// A session whose program runs inside the multiplexer, in a working directory of the test's.
struct InMultiplexer {
  explicit InMultiplexer(const Stack& stack)
      : multiplexer(stack, work.path()), session([&] {
          testing::PtyOptions options = multiplexer.options();
          options.directory = work.str();
          return options;
        }()) {}
  // From the main menu, Enter.
  bool openColourSelector() {
    if (!session.waitFor([](auto& s) { return TitledMainMenu(s); })) return false;
    session.type("\r");
    return session.waitFor([](auto& s) { return TitledColourSelector(s); });
  }
  testing::TempDir work;
  Multiplexer multiplexer;
  PtySession session;
};

// With screen's default settings (the TERM it chooses, screen.xterm-256color here), and
// with the TERM most people give it: a lone Esc in the colour selector opens the save
// prompt within 1.5 s (screen itself holds an Esc for its maptimeout of 300 ms), and Y
// saves.
TEST(Escape, GnuScreenPassesALoneEscToTheSelector) {
  if (!OnPath("screen")) GTEST_SKIP() << "screen is not installed";
  for (const Stack& stack : {Stack{Kind::kScreen, "screen", "screen.xterm-256color"},
                             Stack{Kind::kScreen, "xterm-256color", "xterm-256color"}}) {
    SCOPED_TRACE(stack.setting);
    InMultiplexer inside(stack);
    PtySession& session = inside.session;
    ASSERT_TRUE(inside.openColourSelector()) << session.screen().dump();
    session.type("\x1b");
    ASSERT_TRUE(session.waitFor([](auto& s) { return ShowsSavePrompt(s); }, 1500ms))
        << "no save prompt 1.5 s after Esc\n"
        << session.screen().dump();
    session.type("Y");
    ASSERT_TRUE(session.waitFor([](auto& s) { return TitledMainMenu(s); }))
        << session.screen().dump();
    EXPECT_EQ(ReadBytes(inside.work.path() / "QZ0.CFG"), Fixture("saved_default.cfg"));
  }
}

// tmux holds a lone Esc for its escape-time (500 ms by default) and passes Esc and a key
// typed within it as one chunk: Esc, then y 100 ms later, saves.
TEST(Escape, TmuxPassesEscGluedToTheNextKey) {
  if (!OnPath("tmux")) GTEST_SKIP() << "tmux is not installed";
  Stack stack{Kind::kTmux, "tmux-256color", "tmux-256color"};
  stack.escapeTime = nullptr;
  InMultiplexer inside(stack);
  PtySession& session = inside.session;
  ASSERT_TRUE(inside.openColourSelector()) << session.screen().dump();
  session.type("\x1b");
  EXPECT_FALSE(session.waitFor([](auto& s) { return ShowsSavePrompt(s); }, 100ms))
      << "tmux passed the Esc before its escape-time";
  session.type("y");
  ASSERT_TRUE(session.waitFor([](auto& s) { return TitledMainMenu(s); }))
      << session.screen().dump();
  EXPECT_EQ(ReadBytes(inside.work.path() / "QZ0.CFG"), Fixture("saved_default.cfg"));
}

}  // namespace
}  // namespace zz::e2e
