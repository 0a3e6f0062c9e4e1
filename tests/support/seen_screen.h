#pragma once
// Two emulated screens compared as a user sees them: the glyph, the ground (not under a
// full block, whose ink covers it), the ink where it shows (not on a blank), and the
// attributes. Bold is the ink's, so it counts only where the ink shows.
#include <optional>
#include <string>
#include <vector>

#include "support/vterm_screen.h"

namespace zz::testing {

// How colours are compared: as the emulator holds them (default, indexed or 24-bit, and
// the colour), or as the colour alone, between terminals that hold them differently.
enum class ColourMatch { kExact, kRgb };

inline bool SameColour(const ScreenColour& a, const ScreenColour& b,
                       ColourMatch match = ColourMatch::kExact) {
  if (match == ColourMatch::kRgb) return a.rgbIs(b.r, b.g, b.b);
  if (a.isDefault != b.isDefault || a.indexed != b.indexed) return false;
  // An indexed colour also shows what the terminal's palette makes of it.
  return (!a.indexed || a.index == b.index) && a.rgbIs(b.r, b.g, b.b);
}

inline bool SeenAlike(const ScreenCell& a, const ScreenCell& b,
                      ColourMatch match = ColourMatch::kExact) {
  if (a.glyph != b.glyph || a.reverse != b.reverse || a.underline != b.underline ||
      a.blink != b.blink)
    return false;
  // In reverse video the ink is drawn as the ground and the ground as the ink.
  const ScreenColour& inkA = a.reverse ? a.bg : a.fg;
  const ScreenColour& inkB = b.reverse ? b.bg : b.fg;
  const ScreenColour& groundA = a.reverse ? a.fg : a.bg;
  const ScreenColour& groundB = b.reverse ? b.fg : b.bg;
  const bool inkShows = a.glyph != U' ' || a.underline;
  const bool groundShows = a.glyph != U'\u2588';
  if (inkShows && (!SameColour(inkA, inkB, match) || a.bold != b.bold)) return false;
  return !groundShows || SameColour(groundA, groundB, match);
}

inline std::string Describe(const ScreenColour& c) {
  if (c.isDefault) return "default";
  std::string rgb = std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
  if (c.indexed) return "index " + std::to_string(c.index) + " (" + rgb + ")";
  return rgb;
}

inline std::string Describe(const ScreenCell& c) {
  std::string out = "'" + Utf8(c.glyph) + "' fg " + Describe(c.fg) + " bg " + Describe(c.bg);
  if (c.bold) out += " bold";
  if (c.underline) out += " underline";
  if (c.blink) out += " blink";
  if (c.reverse) out += " reverse";
  return out;
}

// The cells of the top left rows x columns, row by row.
struct ScreenCells {
  int rows = 0;
  int columns = 0;
  std::vector<ScreenCell> cells;
};

inline ScreenCells CellsOf(const EmulatedTerminal& term, int rows, int columns) {
  ScreenCells out{rows, columns, {}};
  out.cells.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
  for (int row = 1; row <= rows; ++row)
    for (int column = 1; column <= columns; ++column) out.cells.push_back(term.cell(row, column));
  return out;
}

struct CellDifference {
  int row = 0;  // 1-based
  int column = 0;
  std::string what;  // both cells, described
};

// The first cell that the two screens of the same size show differently.
inline std::optional<CellDifference> FirstSeenDifference(const ScreenCells& a, const ScreenCells& b,
                                                         ColourMatch match = ColourMatch::kExact) {
  for (std::size_t i = 0; i < a.cells.size() && i < b.cells.size(); ++i) {
    if (SeenAlike(a.cells[i], b.cells[i], match)) continue;
    const int row = static_cast<int>(i) / a.columns + 1;
    const int column = static_cast<int>(i) % a.columns + 1;
    return CellDifference{row, column,
                          "row " + std::to_string(row) + " column " + std::to_string(column) +
                              ": " + Describe(a.cells[i]) + " against " + Describe(b.cells[i])};
  }
  return std::nullopt;
}

}  // namespace zz::testing
