#pragma once
// A palette selector run on a scripted machine: the caller's screen filled with a marker
// cell, a script of keys with a snapshot of the machine after entry and after every key,
// and the checks that hold after every one of them.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/program.h"
#include "palette/palette_selector.h"
#include "pc/attributes.h"
#include "pc/keys.h"
#include "pc/scripted_machine.h"
#include "screen/devices.h"

namespace zz::palette::testing {

// What the caller left on the screen; it must survive wherever the selector draws nothing.
inline constexpr pc::Cell kCallerCell{'~', 0x5A};

inline constexpr pc::KeyStroke kUp = pc::ExtendedKey(pc::scan::kUp);
inline constexpr pc::KeyStroke kDown = pc::ExtendedKey(pc::scan::kDown);
inline constexpr pc::KeyStroke kLeft = pc::ExtendedKey(pc::scan::kLeft);
inline constexpr pc::KeyStroke kRight = pc::ExtendedKey(pc::scan::kRight);
inline constexpr pc::KeyStroke kHome = pc::ExtendedKey(pc::scan::kHome);
inline constexpr pc::KeyStroke kEnd = pc::ExtendedKey(pc::scan::kEnd);
inline constexpr pc::KeyStroke kPgUp = pc::ExtendedKey(pc::scan::kPgUp);
inline constexpr pc::KeyStroke kPgDn = pc::ExtendedKey(pc::scan::kPgDn);
inline constexpr pc::KeyStroke kInsert = pc::ExtendedKey(pc::scan::kInsert);
inline constexpr pc::KeyStroke kCtrlR = pc::OrdinaryKey(pc::key::kCtrlR);
inline constexpr pc::KeyStroke kCtrlD = pc::OrdinaryKey(pc::key::kCtrlD);
inline constexpr pc::KeyStroke kEsc = pc::OrdinaryKey(pc::key::kEsc);
inline pc::KeyStroke Key(char c) {
  return pc::OrdinaryKey(static_cast<std::uint8_t>(c));
}

inline constexpr std::string_view kArrow = "\xC6\xCD\xCD\x10";

struct Snapshot {
  pc::CellMemory cells;
  std::array<std::uint8_t, 16> registers;
  core::PaletteTable table;
  std::size_t tones;
};

inline const pc::Cell& CellAt(const pc::CellMemory& cells, int row, int column) {
  return cells[static_cast<std::size_t>(pc::CellIndex(row, column))];
}

// The characters of `length` cells from (row, column).
inline std::string TextAt(const pc::CellMemory& cells, int row, int column, int length) {
  std::string text;
  for (int k = 0; k < length; ++k) text += static_cast<char>(CellAt(cells, row, column + k).ch);
  return text;
}

inline std::string ThreeWide(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%3d", value);
  return buffer;
}

class Session {
 public:
  explicit Session(pc::Display display, const core::PaletteTable& start = core::kDefaultPalette)
      : sm(display), p(sm.machine, ::testing::TempDir()) {
    p.state.monitorType = screen::DetectMonitor(sm.machine);
    p.state.currentPalette = start;
    sm.machine.video.cells.fill(kCallerCell);
    vga_ =
        p.state.monitorType == screen::kVgaMonochrome || p.state.monitorType == screen::kVgaColour;
    Snap();
  }

  // A key, then a snapshot of what it did.
  Session& Press(pc::KeyStroke key) {
    sm.step([key](pc::Machine& m) { m.keyboard.push(key); });
    Snap();
    return *this;
  }
  Session& Press(std::initializer_list<pc::KeyStroke> keys) {
    for (const pc::KeyStroke& k : keys) Press(k);
    return *this;
  }
  Session& Press(const std::vector<pc::KeyStroke>& keys) {
    for (const pc::KeyStroke& k : keys) Press(k);
    return *this;
  }
  // Any change of the machine between two keys, as the program polls.
  Session& Meanwhile(std::function<void(pc::Machine&)> change) {
    sm.step(std::move(change));
    return *this;
  }

  // Runs the selector to the closing Esc, then checks every snapshot: the registers hold the
  // table's values and the value column shows them.
  void Run() {
    sm.step([](pc::Machine& m) { m.keyboard.push(kEsc); });
    try {
      PaletteSelector(p, p.state.currentPalette, core::kDefaultPalette);
    } catch (const pc::ScriptedMachine::ScriptEnded&) {
      ADD_FAILURE() << "the selector was still polling after Esc";
    }
    EXPECT_EQ(sm.stepsLeft(), 0u) << "the selector returned before Esc";
    for (std::size_t k = 0; k < snaps.size(); ++k) CheckConsistent(k);
  }

  const Snapshot& AfterEntry() const { return snaps.at(0); }
  const Snapshot& AfterKey(std::size_t k) const { return snaps.at(k); }
  const Snapshot& Last() const { return snaps.back(); }

  pc::ScriptedMachine sm;
  core::Program p;
  std::vector<Snapshot> snaps;

 private:
  void Snap() {
    sm.step([this](pc::Machine& m) {
      snaps.push_back({m.video.cells, m.video.palette, p.state.currentPalette, sm.tones().size()});
    });
  }

  void CheckConsistent(std::size_t k) const {
    const Snapshot& s = snaps[k];
    const std::string when = k == 0 ? "after entry" : "after key " + std::to_string(k);
    for (int i = 0; i < 16; ++i) {
      const int value = s.table[static_cast<std::size_t>(i)];
      EXPECT_EQ(TextAt(s.cells, 5 + i, 37, 3), ThreeWide(value))
          << when << ": value shown for entry " << i;
      const int reg = s.registers[static_cast<std::size_t>(i)];
      // A VGA keeps the low six bits of anything; an EGA only takes 0 to 63.
      if (vga_) {
        EXPECT_EQ(reg, value & 63) << when << ": register " << i;
      } else if (value >= 0 && value <= 63) {
        EXPECT_EQ(reg, value) << when << ": register " << i;
      }
    }
  }

  bool vga_ = false;
};

// Where the arrow stands: row 5 + entry; every other entry line starts with the box edge.
inline void ExpectArrowAt(const pc::CellMemory& cells, int entry) {
  for (int i = 0; i < 16; ++i) {
    const int row = 5 + i;
    if (i == entry) {
      EXPECT_EQ(TextAt(cells, row, 3, 4), kArrow) << "entry " << i;
      for (int c = 3; c <= 6; ++c)
        EXPECT_EQ(CellAt(cells, row, c).attr, pc::kWhiteOnBlack) << "entry " << i;
    } else {
      EXPECT_EQ(CellAt(cells, row, 3).ch, 0xB3) << "entry " << i;
      EXPECT_NE(CellAt(cells, row, 6).ch, 0x10) << "entry " << i;
    }
  }
}

}  // namespace zz::palette::testing
