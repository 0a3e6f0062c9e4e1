// A screen left for another and come back to shows exactly as it did, cell for cell, in
// a UTF-8 locale and in one without it (where full blocks are blanks in their ink's
// colour and frames go through the alternate character set), at 24-bit and 256 colours.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <tuple>

#include "e2e/screens.h"
#include "support/pty_session.h"
#include "support/seen_screen.h"

namespace zz::e2e {
namespace {

using testing::EmulatedTerminal;
using testing::PtyOptions;
using testing::PtySession;
using namespace std::chrono_literals;

testing::ScreenCells Seen(const EmulatedTerminal& s) {
  return testing::CellsOf(s, s.rows(), s.columns());
}

// Reads output until none has come for a while, so that the screen is whole.
void Settle(PtySession& session) {
  std::size_t size = 0;
  do {
    size = session.outputSize();
    session.pump(150ms);
  } while (session.outputSize() != size);
}

using Recogniser = bool (*)(const EmulatedTerminal&);

// From the main menu to a screen, away from it and back.
struct Road {
  const char* name;
  const char* toStart;  // typed in the main menu
  Recogniser start;
  // Typed there before the round trip, so that the screen is not the one it opens with.
  const char* prepare;
  const char* away;
  Recogniser there;
  const char* inside;  // typed there, after it shows
  const char* back;
};

const Road kRoads[] = {
    {"selector, palette selector, selector", "\r", ShowsColourSelector, "\x1b[C\x1b[B", "p",
     ShowsPaletteSelector, "\x1b[B\x1b[B", "\x1b"},
    {"selector, save prompt, Oops", "\r", ShowsColourSelector, "\x1b[C\x1b[C", "\x1b",
     ShowsSavePrompt, "", "o"},
    {"gallery, palette selector, gallery", "p", ShowsGallery, " ", "p", ShowsPaletteSelector,
     "\x1b[B", "\x1b"},
};

struct Terminal {
  const char* lang;
  const char* colourTerm;
};
const Terminal kTerminals[] = {
    {"C", "truecolor"}, {"C", ""}, {"C.UTF-8", "truecolor"}, {"C.UTF-8", ""}};

// Each road in each terminal a case of its own, so that they run side by side.
class RoundTrips : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(RoundTrips, LeaveTheScreenAsItWas) {
  const Road& road = kRoads[std::get<0>(GetParam())];
  const Terminal& t = kTerminals[std::get<1>(GetParam())];
  SCOPED_TRACE(std::string(road.name) + ", LANG=" + t.lang +
               (*t.colourTerm != 0 ? ", 24-bit" : ", 256 colours"));
  PtyOptions options;
  options.environment = {{"TERM", "xterm-256color"}, {"LANG", t.lang}};
  if (*t.colourTerm != 0) options.environment.emplace_back("COLORTERM", t.colourTerm);
  PtySession session(options);
  const auto& s = session.screen();
  ASSERT_TRUE(session.waitFor([](auto& u) { return MenuWithHighlightOn(u, 1); })) << s.dump();
  session.type(road.toStart);
  ASSERT_TRUE(session.waitFor(road.start)) << s.dump();
  session.type(road.prepare);
  Settle(session);
  ASSERT_TRUE(road.start(s)) << s.dump();
  const testing::ScreenCells before = Seen(s);

  session.type(road.away);
  ASSERT_TRUE(session.waitFor(road.there)) << s.dump();
  if (*road.inside != 0) {
    session.type(road.inside);
    Settle(session);
  }
  session.type(road.back);
  ASSERT_TRUE(session.waitFor(road.start)) << s.dump();
  // Waits for the screen to come back whole; what differs once it stays is the fault.
  session.waitFor([&](auto& u) { return !FirstSeenDifference(before, Seen(u)); }, 3s);
  Settle(session);
  if (const auto difference = FirstSeenDifference(before, Seen(s)))
    ADD_FAILURE() << "after the round trip " << difference->what << " (before against now)\n"
                  << s.dump();
}

INSTANTIATE_TEST_SUITE_P(
    RoadsAndTerminals, RoundTrips,
    ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kRoads))),
                       ::testing::Range(0, static_cast<int>(std::size(kTerminals)))));

}  // namespace
}  // namespace zz::e2e
