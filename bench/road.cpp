/*
 * Plays a fixed list of keystrokes into a running session and records what each one does to the
 * screen. The session calls back on each poll with the frame it sent. A non-empty frame adds to
 * the bytes of the current key, while an empty one means the screen has settled, which closes that
 * key's update and hands over the next key. One settled screen thus serves as one update's after
 * and the next one's before.
 */
#include "road.h"

#include <stdexcept>

#include "presenting_session.h"
#include "update_capture.h"

namespace zz::bench {

namespace {

namespace key = pc::key;
namespace scan = pc::scan;

// More polls than any key's change takes: a change that has not settled by then is a
// program that keeps drawing.
constexpr int kMostPollsPerKey = 1000;

std::vector<RoadStep> MakeRoad() {
  using pc::ExtendedKey;
  using pc::OrdinaryKey;
  std::vector<RoadStep> road = {
      {"main menu Down", ExtendedKey(scan::kDown)},
      {"main menu Up", ExtendedKey(scan::kUp)},
      {"main menu -> colour selector (Y)", OrdinaryKey('Y')},
      {"selector, background: Right", ExtendedKey(scan::kRight)},
      {"selector, background: Down", ExtendedKey(scan::kDown)},
      {"selector, background: Left", ExtendedKey(scan::kLeft)},
      {"selector, background: Home", ExtendedKey(scan::kHome)},
      {"selector, background: PgDn", ExtendedKey(scan::kPgDn)},
      {"selector: Enter (to the second element)", OrdinaryKey(key::kEnter)},
      {"selector: Enter (to the window text)", OrdinaryKey(key::kEnter)},
      {"selector, window text: Right", ExtendedKey(scan::kRight)},
      {"selector, window text: Down", ExtendedKey(scan::kDown)},
      {"selector: Space (colours put back)", OrdinaryKey(' ')},
      {"selector -> palette selector (P)", OrdinaryKey('P'), true},
  };
  for (int reg = 1; reg <= 8; ++reg) {
    road.push_back({"palette selector: Down to register " + std::to_string(reg),
                    ExtendedKey(scan::kDown), true});
  }
  road.push_back(
      {"palette selector: register 8 a step up (Right)", ExtendedKey(scan::kRight), true});
  road.push_back({"palette selector -> selector (Esc)", OrdinaryKey(key::kEsc), true});
  road.push_back({"selector -> save prompt (Esc)", OrdinaryKey(key::kEsc)});
  road.push_back({"save prompt -> main menu (N)", OrdinaryKey('N')});
  road.push_back({"main menu -> gallery (P)", OrdinaryKey('P')});
  road.push_back({"gallery: Space (next scheme)", OrdinaryKey(' ')});
  road.push_back({"gallery -> main menu (Esc)", OrdinaryKey(key::kEsc)});
  return road;
}

}  // namespace

const std::vector<RoadStep>& Road() {
  // Static, because each RoadUpdate keeps a pointer into this vector after RideRoad returns.
  static const std::vector<RoadStep> kRoad = MakeRoad();
  return kRoad;
}

std::vector<RoadUpdate> RideRoad(const terminal::OutputRules& rules, pc::Display display) {
  PresentingSession session(rules, display);
  std::vector<const RoadStep*> road;
  for (const RoadStep& step : Road()) {
    // The marked steps run unbroken from P into the palette selector to the Esc out of it, so
    // leaving them out keeps the rest in order: 30 keys with registers, 19 without.
    if (!step.paletteRegisters || display == pc::Display::VgaColour) road.push_back(&step);
  }
  std::vector<RoadUpdate> updates;
  bool pending = false;  // a key was handed over and its change has not settled yet
  int polls = 0;
  session.run(core::Screen::kMainMenu, [&](pc::Machine& m, const std::string& frame) {
    if (!frame.empty()) {
      // Frames sent before the first key draw the starting screen and count for no update.
      if (pending) updates.back().bytes += WithoutBrackets(frame);
      if (++polls > kMostPollsPerKey) throw std::runtime_error("the screen does not settle");
      return;
    }
    // A poll that sends nothing: the screen shows what the last key made of it.
    if (pending) updates.back().after = m.video;
    // Checked only after the last key's screen is stored, so that its update is complete.
    if (updates.size() == road.size()) throw PresentingSession::Stop{};
    RoadUpdate& next = updates.emplace_back();
    // The new update is already counted, so the first key takes road[0].
    next.step = road[updates.size() - 1];
    next.before = m.video;
    m.keyboard.push(next.step->key);
    pending = true;
    polls = 0;
  });
  // Catches a run that ended before every key was handed over.
  if (updates.size() != road.size()) throw std::runtime_error("the program left the road");
  return updates;
}

}  // namespace zz::bench
