// The bytes of single screen updates at 256 colours, three ways: what ZURAZORE's frame
// renderer sends (without the 16 bytes of its synchronized-output brackets), what ncurses
// sends for the same two screens (ncurses_peer.h), and the fewest bytes the
// changed cells need (output_bound.h). An update fails when ZURAZORE sends more than
// 1.2 times the bound or more than ncurses; the colour selector's first frame is held to
// ncurses' bytes alone, which ncurses draws on a cleared screen.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ncurses_peer.h"
#include "output_bound.h"
#include "update_capture.h"

namespace zz::bench {
namespace {

constexpr auto kDepth = terminal::ColourDepth::k256;
constexpr double kMostOverBound = 1.2;

namespace key = pc::key;
namespace scan = pc::scan;

pc::KeyStroke Key(std::uint8_t ch) {
  return pc::OrdinaryKey(ch);
}
pc::KeyStroke Extended(std::uint8_t scan) {
  return pc::ExtendedKey(scan);
}

struct UpdateCase {
  core::Screen first;
  std::vector<pc::KeyStroke> setup;
  pc::KeyStroke key;
  // The first frame of a screen: ncurses draws it on a cleared screen, and no bound applies.
  bool firstFrame = false;
};

// The colour selector on its first element, the background, or on the third, the window
// text, after two Enters.
UpdateCase Background(pc::KeyStroke key, std::vector<pc::KeyStroke> setup = {}) {
  return {core::Screen::kColourSelector, std::move(setup), key};
}
UpdateCase WindowText(pc::KeyStroke key) {
  return {core::Screen::kColourSelector, {Key(key::kEnter), Key(key::kEnter)}, key};
}
UpdateCase MainMenu(pc::KeyStroke key, std::vector<pc::KeyStroke> setup = {}) {
  return {core::Screen::kMainMenu, std::move(setup), key};
}

std::string Figures(std::size_t zz, std::size_t ncurses, std::size_t bound) {
  char text[160];
  std::snprintf(text, sizeof text, "ZURAZORE %zu B (brackets left out), ncurses %zu B, bound %zu B",
                zz, ncurses, bound);
  return text;
}

// What keeps the update from its targets, or nothing.
std::string Misses(const UpdateCase& u, std::size_t zz, std::size_t ncurses, const Bound& bound) {
  const std::string figures = Figures(zz, ncurses, bound.bytes);
  if (u.firstFrame) return zz > ncurses ? figures + ": more than ncurses" : std::string();
  std::string misses;
  if (static_cast<double>(zz) > kMostOverBound * static_cast<double>(bound.bytes)) {
    char ratio[64];
    std::snprintf(
        ratio, sizeof ratio, ", %.2f x the bound (target 1.2)",
        bound.bytes > 0 ? static_cast<double>(zz) / static_cast<double>(bound.bytes) : 0.0);
    misses += bound.bytes > 0 ? ratio : ", for a change nobody can see";
  }
  if (zz > ncurses) misses += ", more than ncurses";
  return misses.empty() ? misses : figures + misses;
}

void UpdateBytes(benchmark::State& state, const UpdateCase& u) {
  std::size_t zz = 0, ncurses = 0;
  Bound bound;
  for (auto _ : state) {
    const ScreenUpdate update = CaptureUpdate(u.first, u.setup, u.key, kDepth);
    zz = WithoutBrackets(update.frame);
    const Looks before = LooksOf(update.before, kDepth);
    const Looks after = LooksOf(update.after, kDepth);
    bound = LowerBound(before, after);
    NcursesPeer peer;
    if (!u.firstFrame) peer.show(before);
    ncurses = peer.show(after);
  }
  state.counters["zz_bytes"] = static_cast<double>(zz);
  state.counters["ncurses_bytes"] = static_cast<double>(ncurses);
  state.counters["bound_bytes"] = static_cast<double>(bound.bytes);
  state.counters["cells"] = bound.changedCells;
  // Below the bound only by relying on the pen or the cursor left by the last update.
  if (zz < bound.bytes) state.SetLabel("ZURAZORE below the bound");
  if (ncurses < bound.bytes) state.SetLabel("ncurses below the bound");
  const std::string misses = Misses(u, zz, ncurses, bound);
  if (!misses.empty()) state.SkipWithError(misses.c_str());
}

#define ZZ_UPDATE(name, ...) \
  BENCHMARK_CAPTURE(UpdateBytes, name, __VA_ARGS__)->Iterations(1)->Unit(benchmark::kMillisecond)

ZZ_UPDATE(main_menu_down, MainMenu(Extended(scan::kDown)));
ZZ_UPDATE(main_menu_up, MainMenu(Extended(scan::kUp), {Extended(scan::kDown)}));
ZZ_UPDATE(background_right, Background(Extended(scan::kRight)));
ZZ_UPDATE(background_down, Background(Extended(scan::kDown)));
ZZ_UPDATE(background_left, Background(Extended(scan::kLeft)));
ZZ_UPDATE(background_home, Background(Extended(scan::kHome)));
ZZ_UPDATE(background_pgdn, Background(Extended(scan::kPgDn)));
ZZ_UPDATE(window_text_right, WindowText(Extended(scan::kRight)));
ZZ_UPDATE(window_text_down, WindowText(Extended(scan::kDown)));
ZZ_UPDATE(window_text_left, WindowText(Extended(scan::kLeft)));
ZZ_UPDATE(window_text_home, WindowText(Extended(scan::kHome)));
ZZ_UPDATE(window_text_pgdn, WindowText(Extended(scan::kPgDn)));
// Enter on the background keeps its colours and goes on to the window element; Space
// after a step puts the background's colours back first.
ZZ_UPDATE(selector_enter, Background(Key(key::kEnter)));
ZZ_UPDATE(selector_space, Background(Key(' '), {Extended(scan::kRight)}));
// One step of palette register 8 in the palette selector beside the preview.
ZZ_UPDATE(palette_step,
          UpdateCase{core::Screen::kColourSelector,
                     {Key('P'), Extended(scan::kDown), Extended(scan::kDown), Extended(scan::kDown),
                      Extended(scan::kDown), Extended(scan::kDown), Extended(scan::kDown),
                      Extended(scan::kDown), Extended(scan::kDown)},
                     Extended(scan::kRight)});
ZZ_UPDATE(selector_first_frame, UpdateCase{core::Screen::kMainMenu, {}, Key('Y'), true});

}  // namespace
}  // namespace zz::bench
