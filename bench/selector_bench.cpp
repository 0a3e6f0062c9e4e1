// The colour selector's answer to a key, end to end: the program's work (read-outs,
// cursor, preview) and the presenting of the changed cells into the terminal's output
// buffer. One benchmark times a cursor move; the others count the bytes each kind of
// change sends (without the synchronized-output brackets) against the fewest bytes the
// changed cells need (output_bound.h) and fail when a frame sends more than 1.2 times that,
// or repaints the whole screen for a few cells.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "output_bound.h"
#include "presenting_session.h"
#include "update_capture.h"

namespace zz::bench {
namespace {

using Clock = std::chrono::steady_clock;

namespace scan = pc::scan;
constexpr double kCursorMoveTargetUs = 6;
constexpr double kMostBytesOverBound = 1.2;
// A frame this close to a whole-screen frame while fewer cells than this changed is a
// repaint of the whole screen.
constexpr double kWholeFrameShare = 0.9;
constexpr int kFewCells = pc::kCellCount / 4;

// Ten steps left and ten back, so that the cursor never meets an edge.
pc::KeyStroke CursorStep(long i) {
  return pc::ExtendedKey(i % 20 < 10 ? scan::kLeft : scan::kRight);
}

// The time from a key's arrival to its frame in the output buffer; with the argument 0
// the frame is not presented, which leaves the program's own share.
void CursorMoveTime(benchmark::State& state) {
  PresentingSession session;
  session.setPresenting(state.range(0) != 0);
  std::vector<double> micros;
  Clock::time_point sent{};
  long keys = 0;
  session.run(core::Screen::kColourSelector, [&](pc::Machine& m, const std::string&) {
    if (keys > 0)
      micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
    if (!state.KeepRunning()) throw PresentingSession::Stop{};
    m.keyboard.push(CursorStep(keys++));
    sent = Clock::now();
  });
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  const double median = micros[micros.size() / 2];
  state.counters["median_us"] = median;
  state.counters["p99_us"] = micros[micros.size() * 99 / 100];
  if (median > kCursorMoveTargetUs && state.range(0) != 0) {
    state.SkipWithError(
        ("a cursor move took " + std::to_string(median) + " us (median; target 6)").c_str());
  }
}
// A fixed, large number of keys, so that the median is taken over a warm steady state.
BENCHMARK(CursorMoveTime)
    ->ArgName("presented")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(20000)
    ->Unit(benchmark::kMicrosecond);

// One kind of change: the keys that lead to it, then the key that makes it each time.
struct Change {
  std::vector<pc::KeyStroke> setup;
  std::function<pc::KeyStroke(long)> key;
};

void BytesPerChange(benchmark::State& state, const Change& change) {
  PresentingSession session;
  Looks shown{};
  std::size_t setupLeft = change.setup.size();
  long keys = 0;
  std::size_t totalBytes = 0, totalBound = 0, totalCells = 0;
  double worst = 0;
  std::string problem;
  session.run(core::Screen::kColourSelector, [&](pc::Machine& m, const std::string& frame) {
    // The timer runs from the first measured key on; judging a frame is not timed.
    const bool timing = keys > 0;
    if (timing) state.PauseTiming();
    const Looks next = LooksOf(m.video, session.depth());
    const Bound bound = LowerBound(shown, next);
    const std::size_t sent = WithoutBrackets(frame);
    shown = next;
    if (timing && problem.empty()) {
      totalBytes += sent;
      totalBound += bound.bytes;
      totalCells += static_cast<std::size_t>(bound.changedCells);
      terminal::FrameRenderer whole(session.depth());
      std::string wholeFrame;
      whole.render(m.video, wholeFrame);
      if (bound.bytes == 0 && sent > 0) {
        problem = std::to_string(sent) + " bytes sent for a frame where nothing visible changed";
      } else if (bound.bytes > 0) {
        const double ratio = static_cast<double>(sent) / static_cast<double>(bound.bytes);
        worst = std::max(worst, ratio);
        if (ratio > kMostBytesOverBound) {
          problem = "a frame sent " + std::to_string(sent) + " bytes (brackets left out) for " +
                    std::to_string(bound.changedCells) + " changed cells whose bound is " +
                    std::to_string(bound.bytes);
        }
      }
      if (bound.changedCells < kFewCells &&
          static_cast<double>(sent) >=
              kWholeFrameShare * static_cast<double>(WithoutBrackets(wholeFrame))) {
        problem =
            "the whole screen was repainted for " + std::to_string(bound.changedCells) + " cells";
      }
    }
    if (timing) state.ResumeTiming();
    if (setupLeft > 0) {
      m.keyboard.push(change.setup[change.setup.size() - setupLeft--]);
      return;
    }
    if (!state.KeepRunning()) throw PresentingSession::Stop{};
    m.keyboard.push(change.key(keys++));
  });
  const double ops = static_cast<double>(std::max(keys, 1L));  // one frame judged per key
  state.counters["bytes_per_op"] = static_cast<double>(totalBytes) / ops;
  state.counters["bound_per_op"] = static_cast<double>(totalBound) / ops;
  state.counters["cells_per_op"] = static_cast<double>(totalCells) / ops;
  state.counters["ratio"] =
      totalBound > 0 ? static_cast<double>(totalBytes) / static_cast<double>(totalBound) : 0;
  state.counters["worst_ratio"] = worst;
  if (!problem.empty()) state.SkipWithError(problem.c_str());
}

void BytesPerCursorMove(benchmark::State& state) {
  BytesPerChange(state, {{}, CursorStep});
}
BENCHMARK(BytesPerCursorMove)->Iterations(2000);

void BytesPerElementChange(benchmark::State& state) {
  BytesPerChange(state, {{}, [](long) { return pc::OrdinaryKey(pc::key::kEnter); }});
}
BENCHMARK(BytesPerElementChange)->Iterations(2000);

// In the palette selector beside the preview: the register of the argument's colour is
// selected, then raised by one again and again.
void BytesPerPaletteChange(benchmark::State& state) {
  std::vector<pc::KeyStroke> setup{pc::OrdinaryKey('P')};
  for (long i = 0; i < state.range(0); ++i) setup.push_back(pc::ExtendedKey(scan::kDown));
  BytesPerChange(state, {setup, [](long) { return pc::ExtendedKey(scan::kRight); }});
}
BENCHMARK(BytesPerPaletteChange)->Arg(8)->Arg(14)->Iterations(2000);

}  // namespace
}  // namespace zz::bench
