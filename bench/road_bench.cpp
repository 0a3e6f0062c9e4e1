// The bytes of every update on a road through every screen (road.h), in every colour depth
// and glyph set, directly and inside tmux and GNU screen (road_configurations.h), three
// ways: what ZURAZORE's frame renderer sends (without synchronized-output brackets), what
// ncurses sends for the same two screens on the matching entry (ncurses_peer.h), and the
// fewest bytes that can show the change (output_bound.h). Prints, for each configuration,
// the update worst against the bound and the one worst against ncurses, and whether every
// update meets the targets: at most 1.0 times ncurses' bytes and 1.2 times the bound.
// `--updates` prints every update too. Exits with 1 where a target is missed.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ncurses_peer.h"
#include "output_bound.h"
#include "road.h"
#include "road_configurations.h"

namespace zz::bench {
namespace {

constexpr double kMostOverBound = 1.2;
constexpr double kMostOverNcurses = 1.0;

struct Measured {
  const RoadStep* step;
  std::size_t zz, ncurses, bound;
};

double Ratio(std::size_t a, std::size_t b) {
  if (b == 0) return a == 0 ? 1.0 : 1e9;
  return static_cast<double>(a) / static_cast<double>(b);
}

terminal::LookRules LookRulesOf(const terminal::OutputRules& o, const terminal::GlyphSet& glyphs) {
  terminal::LookRules rules;
  rules.depth = o.depth;
  rules.blinkLightsBackground = o.blinkLightsBackground;
  rules.terminalPalette = o.palette != terminal::TerminalPalette::kNone;
  rules.brightInkIsBold = o.brightInkIsBold;
  rules.glyphs = &glyphs;
  return rules;
}

// The glyphs the renderer sends under the rules (as FrameRenderer picks them).
terminal::GlyphSet GlyphsOf(const terminal::OutputRules& o) {
  if (o.unicode) return terminal::GlyphSet::Unicode();
  const bool alternateSet = !o.enterAlternate.empty() && !o.leaveAlternate.empty();
  return terminal::GlyphSet::Ascii(alternateSet ? o.alternateChars : std::string());
}

std::vector<Measured> Measure(const RoadConfiguration& c) {
  const terminal::OutputRules& o = c.capabilities.output;
  const std::vector<RoadUpdate> updates = RideRoad(o, c.display);
  const terminal::GlyphSet glyphs = GlyphsOf(o);
  const terminal::LookRules rules = LookRulesOf(o, glyphs);
  const CharacterSetSwitch sets{o.enterAlternate.size(), o.leaveAlternate.size()};
  NcursesPeer peer(c.ncursesEntry, c.utf8);
  peer.show(LooksOf(updates.front().before, rules));
  std::vector<Measured> measured;
  for (const RoadUpdate& u : updates) {
    const Looks before = LooksOf(u.before, rules);
    const Looks after = LooksOf(u.after, rules);
    measured.push_back({u.step, u.bytes, peer.show(after), LowerBound(before, after, sets).bytes});
  }
  return measured;
}

const char* DepthName(terminal::ColourDepth d) {
  switch (d) {
    case terminal::ColourDepth::kTrueColour:
      return "24-bit";
    case terminal::ColourDepth::k256:
      return "256";
    case terminal::ColourDepth::k16:
      return "16";
    case terminal::ColourDepth::k8:
      return "8";
    case terminal::ColourDepth::kMonochrome:
      return "none";
  }
  return "?";
}

// The update and its ratio to `against`, one of its other figures.
std::string Worst(const Measured& m, std::size_t against) {
  char text[200];
  std::snprintf(text, sizeof text, "%.2f (%s: %zu against %zu)", Ratio(m.zz, against),
                m.step->name.c_str(), m.zz, against);
  return text;
}

// What the output rules let the renderer send.
std::string Sends(const terminal::OutputRules& o) {
  std::string text = DepthName(o.depth);
  text += o.unicode ? ", UTF-8" : ", ASCII and alternate set";
  if (o.backColourErase) text += ", bce";
  if (o.backColourErase && o.eraseCharacters) text += ", ECH";
  if (o.repeat) text += o.repeatBeyondAscii ? ", REP" : ", REP of ASCII";
  return text;
}

int Run(bool everyUpdate) {
  const std::vector<RoadConfiguration> configurations = RoadConfigurations();
  std::printf(
      "| configuration | TERM (ncurses on) | program sends | worst update / bound | worst update / "
      "ncurses | road: ZURAZORE / ncurses / bound | targets |\n|---|---|---|---|---|---|---|\n");
  bool allMet = true;
  std::string details;
  for (const RoadConfiguration& c : configurations) {
    const std::vector<Measured> measured = Measure(c);
    const Measured* worstBound = &measured.front();
    const Measured* worstNcurses = &measured.front();
    std::size_t zz = 0, ncurses = 0, bound = 0;
    bool met = true;
    for (const Measured& m : measured) {
      zz += m.zz;
      ncurses += m.ncurses;
      bound += m.bound;
      if (Ratio(m.zz, m.bound) > Ratio(worstBound->zz, worstBound->bound)) worstBound = &m;
      if (Ratio(m.zz, m.ncurses) > Ratio(worstNcurses->zz, worstNcurses->ncurses))
        worstNcurses = &m;
      const bool ok =
          Ratio(m.zz, m.bound) <= kMostOverBound && Ratio(m.zz, m.ncurses) <= kMostOverNcurses;
      met = met && ok;
      if (everyUpdate) {
        char line[240];
        std::snprintf(line, sizeof line, "%-32s %-48s %6zu %6zu %6zu  %5.2f %5.2f%s\n",
                      c.name.c_str(), m.step->name.c_str(), m.zz, m.ncurses, m.bound,
                      Ratio(m.zz, m.ncurses), Ratio(m.zz, m.bound),
                      ok                    ? ""
                      : m.ncurses < m.bound ? "  MISSED (ncurses below the bound: it clears)"
                                            : "  MISSED");
        details += line;
      }
    }
    allMet = allMet && met;
    std::printf("| %s | `%s` (`%s`) | %s | %s | %s | %zu / %zu / %zu | %s |\n", c.name.c_str(),
                c.term.c_str(), c.ncursesEntry.c_str(), Sends(c.capabilities.output).c_str(),
                Worst(*worstBound, worstBound->bound).c_str(),
                Worst(*worstNcurses, worstNcurses->ncurses).c_str(), zz, ncurses, bound,
                met ? "met" : "**missed**");
  }
  if (everyUpdate) {
    std::printf("\n%-32s %-48s %6s %6s %6s  %5s %5s\n%s", "configuration", "update", "zz", "ncurs",
                "bound", "/nc", "/bnd", details.c_str());
  }
  std::printf("\n%s: no update above %.1f x ncurses' bytes or %.1f x the bound\n",
              allMet ? "All targets met" : "Targets MISSED", kMostOverNcurses, kMostOverBound);
  return allMet ? 0 : 1;
}

}  // namespace
}  // namespace zz::bench

int main(int argc, char** argv) {
  bool everyUpdate = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--updates") == 0) {
      everyUpdate = true;
    } else {
      std::fprintf(stderr, "usage: %s [--updates]\n", argv[0]);
      return 2;
    }
  }
  try {
    return zz::bench::Run(everyUpdate);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "road_bench: %s (the entries come with ncurses-term)\n", e.what());
    return 2;
  }
}
