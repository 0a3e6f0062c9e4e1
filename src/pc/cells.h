#pragma once
// The colour text display's cell memory: 25 rows of 80 cells, each a code page 437
// character byte and an attribute byte, ordered row by row.
#include <array>
#include <cstdint>

#include "pc/attributes.h"

namespace zz::pc {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;
inline constexpr int kCellCount = kRows * kColumns;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = kGreyOnBlack;
  friend bool operator==(const Cell&, const Cell&) = default;
};

using CellMemory = std::array<Cell, kCellCount>;

// Index of the 1-based (row, column) cell; cells run on from column 80 to the next row.
constexpr int CellIndex(int row, int column) {
  return kColumns * (row - 1) + (column - 1);
}

}  // namespace zz::pc
