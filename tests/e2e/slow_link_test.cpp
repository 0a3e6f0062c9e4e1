// What the terminal sends over a slow link (ssh, a loaded machine): its replies and mouse
// reports arrive in pieces far apart, and long ones over many reads. Nothing acts that
// nobody typed: no file is created, loaded or saved and the screen stays as it was; a
// mouse report acts as it does whole.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/screens.h"
#include "support/printable.h"
#include "support/pty_session.h"
#include "support/read_file.h"

namespace zz::e2e {
namespace {

using testing::Printable;
using testing::PtySession;
using testing::ReadBytes;
using namespace std::chrono_literals;

// A relay between the terminal and the program: what the terminal sends, cut at the given
// offsets, each piece after the pause.
struct Split {
  std::string bytes;
  std::vector<std::size_t> cuts;
  std::chrono::milliseconds pause;
};

void Relay(PtySession& session, const Split& split) {
  std::size_t from = 0;
  for (const std::size_t cut : split.cuts) {
    session.type(std::string_view(split.bytes).substr(from, cut - from));
    session.pump(split.pause);
    from = cut;
  }
  session.type(std::string_view(split.bytes).substr(from));
}

// The files of the working directory with their bytes.
std::map<std::string, std::string> Files(const PtySession& session) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(session.directory()))
    files[entry.path().filename().string()] = ReadBytes(entry.path().string());
  return files;
}

// Relays each and checks that the program, once it has taken them all in and waits with
// nothing to time (a sequence held for its next byte is timed), is as it was before: the
// same screen, the same highlight, the same files with the same bytes.
void ExpectNothingActs(PtySession& session, const std::vector<Split>& splits) {
  for (const Split& split : splits) {
    ASSERT_TRUE(session.waitIdle());
    const std::string screen = session.screen().dump();
    const int highlight = HighlightedItem(session.screen());
    const auto files = Files(session);
    Relay(session, split);
    ASSERT_TRUE(session.waitIdle()) << Printable(split.bytes);
    const std::string what = Printable(split.bytes.substr(0, 80)) + " in " +
                             std::to_string(split.cuts.size() + 1) + " pieces " +
                             std::to_string(split.pause.count()) + " ms apart";
    EXPECT_EQ(session.screen().dump(), screen) << what;
    EXPECT_EQ(HighlightedItem(session.screen()), highlight) << what;
    EXPECT_EQ(Files(session), files) << what;
  }
}

// An OSC colour reply ending in digits, as long as the issue's: over two reads of 4096
// bytes.
const std::string kLongOsc = "\x1b]4;8;rgb:" + std::string(11000, '5') + "\a";

// The main menu loads a file at a digit, opens the colour selector at Y and quits at Q or
// Esc: every reply holds some of them.
TEST(SlowLink, RepliesInPiecesDoNothingInTheMainMenu) {
  PtySession session;
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 1); }))
      << session.screen().dump();
  ExpectNothingActs(session,
                    {
                        {"\x1b]4;8;rgb:5555/5555/5555\a", {12}, 60ms},
                        {"\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", {6, 20}, 120ms},
                        {"\x1b[>41;380;0c", {3, 6, 9}, 60ms},
                        {"\x1bP1$r0;1m\x1b\\", {3, 8}, 200ms},
                        {"\x1bP>|xterm(380)\x1b\\", {4}, 500ms},
                        {"\x1b[12;40R", {4}, 500ms},
                        {"\x1b[?2026;2$y", {10}, 300ms},
                        {"\x9b?64;1;2c", {1, 3}, 60ms},
                        {"\xc2\x9b?62;1c", {1, 4}, 60ms},
                        {"\x1b]11;rgb:00\x1bq5/0000/0000\a", {}, 0ms},  // an Esc inside the reply
                        {kLongOsc, {}, 0ms},
                        {kLongOsc, {5000}, 100ms},
                    });
}

// The save prompt saves at Y, goes back to the selector at O and leaves it at N or Esc.
TEST(SlowLink, RepliesInPiecesDoNothingInTheSavePrompt) {
  PtySession session;
  ASSERT_TRUE(session.waitFor([](auto& s) { return ShowsMainMenu(s); })) << session.screen().dump();
  session.type("\r");
  ASSERT_TRUE(session.waitFor([](auto& s) { return ShowsColourSelector(s); }));
  session.type("\x1b");
  ASSERT_TRUE(session.waitFor([](auto& s) { return ShowsSavePrompt(s); }))
      << session.screen().dump();
  ExpectNothingActs(session, {
                                 {"\x1b[?2004;1$y", {10}, 60ms},
                                 {"\x1bP1$r0;1m\x1b\\", {3, 10}, 200ms},
                                 {"\x1b]10;rgb:ffff/ffff/ffff\x1b\\", {24}, 500ms},
                                 {"\x1b[?1;2c", {3}, 60ms},
                                 {"\x90>|xterm(380)\x9c", {2}, 60ms},
                                 {kLongOsc, {}, 0ms},
                             });
}

// Over a slow link the answers to the start-up questions come after the program has
// stopped waiting for them, and may be cut right after their Esc or their Esc and
// introducer. Until the device attributes, the last of them, have come, that is no Esc;
// after them Esc quits at once again.
TEST(SlowLink, LateAnswersCutAfterTheirEscDoNothing) {
  testing::PtyOptions options;
  options.queryReply.clear();  // nothing answers in time
  PtySession session(options);
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 1); }))
      << session.screen().dump();
  ExpectNothingActs(session, {
                                 {"\x1b]4;1;rgb:cdcd/0000/0000\a", {1}, 300ms},
                                 {"\x1bP1$r0;1m\x1b\\", {2}, 200ms},
                                 {"\x1b[?2026;2$y", {1, 2}, 100ms},
                                 {"\x1b[?64;1;2c", {1}, 300ms},
                             });
  const auto typed = std::chrono::steady_clock::now();
  session.type("\x1b");
  const auto status = session.waitExit(2s);
  ASSERT_TRUE(status.has_value()) << session.screen().dump();
  EXPECT_LT(std::chrono::steady_clock::now() - typed, 500ms) << "Esc waited as for an answer";
}

std::string SgrReport(int code, int column, int row, char final) {
  return "\x1b[<" + std::to_string(code) + ";" + std::to_string(column) + ";" +
         std::to_string(row) + final;
}

// A mouse report in pieces means what it means whole: motion at the cell the pointer is
// over moves nothing, motion a row down moves the highlight one item, a sideways wheel does
// nothing, and a click chooses.
TEST(SlowLink, MouseReportsInPiecesActAsWhole) {
  PtySession session;
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 1); }));
  session.type(SgrReport(35, 60, 15, 'M'));  // where the pointer is
  ExpectNothingActs(session, {
                                 {SgrReport(35, 60, 15, 'M'), {3, 4, 5, 6, 7, 8, 9, 10}, 60ms},
                                 {SgrReport(66, 60, 15, 'M'), {4}, 300ms},
                             });
  const auto files = Files(session);
  Relay(session, {SgrReport(35, 60, 16, 'M'), {6}, 500ms});
  ASSERT_TRUE(session.waitIdle());
  EXPECT_TRUE(MenuWithHighlightOn(session.screen(), 2)) << session.screen().dump();
  EXPECT_EQ(Files(session), files);
  // A click cut after ESC [ < 0 ; 1, as one once opened the colour selector by the keys
  // its rest made: on "Predefined Colors" it opens the gallery (the motion to column 1 is
  // sideways, which moves nothing here).
  Relay(session, {SgrReport(0, 1, 16, 'M') + SgrReport(0, 1, 16, 'm'), {6}, 60ms});
  EXPECT_TRUE(session.waitFor([](auto& s) { return ShowsGallery(s); })) << session.screen().dump();
  EXPECT_EQ(Files(session), files);
}

// 1 MB of a CSI that never gets its final byte types nothing, at once or in pieces, and
// costs the program no more than its time to read it; once the sequence's time is up, keys
// are keys again.
TEST(SlowLink, AMegabyteOfUnfinishedCsiTypesNothingAndQStillQuits) {
  PtySession session;
  ASSERT_TRUE(session.waitFor([](auto& s) { return MenuWithHighlightOn(s, 1); }));
  std::string csi = "\x1b[";
  while (csi.size() < (1u << 20)) csi += "1;";
  ExpectNothingActs(session, {{csi, {}, 0ms}, {csi, {1u << 18, 1u << 19, 3u << 18}, 60ms}});
  session.type("q");
  const auto status = session.waitExit(5s);
  ASSERT_TRUE(status.has_value()) << "q did not quit within 5 s\n" << session.screen().dump();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

}  // namespace
}  // namespace zz::e2e
