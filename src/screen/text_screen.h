#pragma once
// Output straight into the text cells: texts at a row and column, regions cleared or
// repainted, line boxes, and rectangles saved to and restored from a buffer.
//
// Rows and columns are 1-based. Every operation walks cells by index (80 x (row - 1) +
// column - 1), so a run past column 80 continues on the next row; a cell outside the
// screen is never written. The attribute 255 (only the low byte of an attribute counts)
// tells PrintAt, ClearRegion and DrawBox to leave each cell's attribute as it is.
#include <cstdint>
#include <span>
#include <string_view>

#include "pc/machine.h"

namespace zz::screen {

inline constexpr std::int16_t kKeepAttribute = 255;

// Words of a saved region: low byte the character, high byte the attribute.
using RegionWord = std::uint16_t;
inline constexpr int kScreenWords = pc::kCellCount;

constexpr std::int16_t MakeAttribute(std::int16_t fg, std::int16_t bg) {
  return static_cast<std::int16_t>((fg + 16 * bg) & 255);
}
void SplitAttribute(std::int16_t attribute, std::int16_t& fg, std::int16_t& bg, std::int16_t limit);

void PrintAt(pc::Machine& m, std::string_view text, std::int16_t row, std::int16_t column,
             std::int16_t attribute);
void ClearRegion(pc::Machine& m, std::int16_t top, std::int16_t left, std::int16_t bottom,
                 std::int16_t right, std::int16_t attribute);
void PaintRegion(pc::Machine& m, std::int16_t top, std::int16_t left, std::int16_t bottom,
                 std::int16_t right, std::int16_t attribute);
// Box types: 1 single, 2 double, 3 double horizontal and single vertical, 4 single
// horizontal and double vertical; any other type draws every border cell with its low byte.
void DrawBox(pc::Machine& m, std::int16_t top, std::int16_t left, std::int16_t bottom,
             std::int16_t right, std::int16_t boxType, std::int16_t attribute);
// The buffer holds (bottom - top + 1) x (right - left + 1) words, row by row; cells that
// lie outside the screen, or beyond the buffer's end, are skipped.
void SaveRegion(pc::Machine& m, std::int16_t top, std::int16_t left, std::int16_t bottom,
                std::int16_t right, std::span<RegionWord> buffer);
void RestoreRegion(pc::Machine& m, std::int16_t top, std::int16_t left, std::int16_t bottom,
                   std::int16_t right, std::span<const RegionWord> buffer);

}  // namespace zz::screen
