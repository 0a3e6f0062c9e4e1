#pragma once
// A program set up as start-up leaves it before the colour selector is entered, on a
// scripted machine, and helpers to build and compare whole screens.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "core/program.h"
#include "core/startup.h"
#include "core/tables.h"
#include "pc/attributes.h"
#include "pc/scripted_machine.h"
#include "screen/devices.h"
#include "support/screen_picture.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"

namespace zz::selector::testing {

class Session {
 public:
  explicit Session(pc::Display display = pc::Display::VgaColour,
                   pc::MouseSetup mouse = pc::kNoMouse)
      : sm(display, mouse), p(sm.machine, dir.str()) {
    p.state.monitorType = screen::DetectMonitor(sm.machine);
    std::int16_t buttons = 0;
    p.mouse.MouseReset(buttons);
    p.state.mousePresent = core::MousePresentFlag(core::MousePresentFor(buttons));
  }

  const pc::Cell& cell(int row, int column) const {
    return zz::testing::CellAt(sm.machine, row, column);
  }
  std::string text(int row, int column, int length) const {
    return zz::testing::TextAt(sm.machine, row, column, length);
  }
  const pc::CellMemory& cells() const { return sm.machine.video.cells; }

  // One script step: the screen as the program shows it while waiting for input goes into
  // `shot`, then the key arrives.
  Session& captureThenKey(pc::CellMemory& shot, std::uint8_t ch) {
    sm.step([&shot, ch](pc::Machine& m) {
      shot = m.video.cells;
      m.keyboard.push(pc::OrdinaryKey(ch));
    });
    return *this;
  }

  zz::testing::TempDir dir;
  pc::ScriptedMachine sm;
  core::Program p;
};

using pc::key::kEnter;
using pc::key::kEsc;
using pc::key::kSpace;

inline pc::Cell& CellOf(pc::CellMemory& cells, int row, int column) {
  return cells.at(static_cast<std::size_t>(pc::CellIndex(row, column)));
}

// Writes a text into an expected screen the way the program's output does: attribute 255
// keeps the cell's attribute, and nothing is written beyond the last cell.
inline void Put(pc::CellMemory& cells, int row, int column, std::string_view text, int attr) {
  for (std::size_t k = 0; k < text.size(); ++k) {
    const int index = pc::CellIndex(row, column) + static_cast<int>(k);
    if (index >= pc::kCellCount) return;
    pc::Cell& c = cells[static_cast<std::size_t>(index)];
    c.ch = static_cast<std::uint8_t>(text[k]);
    if (attr != 255) c.attr = static_cast<std::uint8_t>(attr);
  }
}

// The screen right after the patch is drawn: blanks in white on black and "QZ" in every
// cell (f, b) at row b + 3, columns 3f + 2 and 3f + 3, colour f on background b.
inline pc::CellMemory PatchScreen() {
  pc::CellMemory cells;
  cells.fill(pc::Cell{' ', pc::kWhiteOnBlack});
  for (int b = 0; b < 16; ++b) {
    for (int f = 0; f < 16; ++f) Put(cells, b + 3, 3 * f + 2, "QZ", (f + 16 * b) & 255);
  }
  return cells;
}

// "" when the screens agree, else the first differing cells with row and column and the
// glyphs of both screens.
inline std::string Differences(const pc::CellMemory& expected, const pc::CellMemory& actual,
                               int top = 1, int left = 1, int bottom = 25, int right = 80) {
  std::ostringstream out;
  int shown = 0;
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      const auto i = static_cast<std::size_t>(pc::CellIndex(row, column));
      const pc::Cell& e = expected[i];
      const pc::Cell& a = actual[i];
      if (e == a) continue;
      if (shown++ < 12) {
        out << "(" << row << "," << column << ") expected ch " << int{e.ch} << " attr "
            << int{e.attr} << ", got ch " << int{a.ch} << " attr " << int{a.attr} << "\n";
      }
    }
  }
  if (shown > 12) out << "... " << shown << " cells differ\n";
  if (shown > 0) out << zz::testing::BothPictures(expected, actual, top, left, bottom, right);
  return out.str();
}

}  // namespace zz::selector::testing
