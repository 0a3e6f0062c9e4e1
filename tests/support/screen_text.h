#pragma once
// Reading the machine's cells back in tests.
#include <cstdint>
#include <string>

#include "pc/machine.h"

namespace zz::testing {

inline const pc::Cell& CellAt(const pc::Machine& m, int row, int column) {
  return m.video.cells.at(static_cast<std::size_t>(pc::CellIndex(row, column)));
}

inline std::string TextAt(const pc::Machine& m, int row, int column, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) {
    // Cells run on from column 80 to the next row.
    text += static_cast<char>(CellAt(m, row, column + i).ch);
  }
  return text;
}

inline std::uint8_t AttrAt(const pc::Machine& m, int row, int column) {
  return CellAt(m, row, column).attr;
}

// True when every cell of the run has the attribute.
inline bool RunHasAttr(const pc::Machine& m, int row, int column, int length, std::uint8_t attr) {
  for (int i = 0; i < length; ++i) {
    if (CellAt(m, row, column + i).attr != attr) return false;
  }
  return true;
}

// The whole row as text.
inline std::string RowText(const pc::Machine& m, int row) {
  return TextAt(m, row, 1, 80);
}

}  // namespace zz::testing
