/*
 * Writes texts, blanks and boxes straight into the machine's array of character and attribute
 * cells, and copies rectangles out of it and back. Rows and columns become one linear index, and
 * an index off the screen is dropped before the array is touched. Drawing goes through Put, which
 * knows the keep-attribute value; PaintRegion and RestoreRegion set attributes themselves, so
 * there 255 is stored like any other. SaveRegion and RestoreRegion share one walk, so the same
 * corners and buffer size pair each word with the same cell.
 */
#include "screen/text_screen.h"

#include "screen/devices.h"

namespace zz::screen {

namespace {

bool OnScreen(int index) {
  return index >= 0 && index < pc::kCellCount;
}

int IndexOf(int row, int column) {
  return pc::CellIndex(row, column);
}

// Where the cells are and how they are reached depends on the display, so every screen
// operation makes sure the display has been identified first (a no-op after the first time).
void EnsureIdentified(pc::Machine& m) {
  DetectMonitor(m);
}

void Put(pc::Machine& m, int index, std::uint8_t ch, std::int16_t attribute) {
  if (!OnScreen(index)) return;
  pc::Cell& cell = m.video.cells[static_cast<std::size_t>(index)];
  cell.ch = ch;
  // Masked before the comparison, so -1 and 511 mean kKeepAttribute just as 255 does.
  const auto attr = static_cast<std::uint8_t>(attribute & 255);
  if (attr != kKeepAttribute) cell.attr = attr;
}

struct BoxChars {
  std::uint8_t horizontal, vertical, topLeft, topRight, bottomLeft, bottomRight;
};

BoxChars BoxCharsFor(std::int16_t type) {
  switch (type) {
    case 1:
      return {196, 179, 218, 191, 192, 217};
    case 2:
      return {205, 186, 201, 187, 200, 188};
    case 3:
      return {205, 179, 213, 184, 212, 190};
    case 4:
      return {196, 186, 214, 183, 211, 189};
    default: {
      const auto c = static_cast<std::uint8_t>(type & 255);
      return {c, c, c, c, c, c};
    }
  }
}

// Walks a saved region's cells row by row with the number of each cell's word in the
// buffer; cells off the screen keep their word unused, and the walk ends with the buffer.
template <typename Visit>
void ForEachRegionCell(int top, int left, int bottom, int right, std::size_t words, Visit visit) {
  std::size_t word = 0;
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column, ++word) {
      // Checked before the visit, as the callbacks index the buffer with word unchecked.
      if (word >= words) return;
      const int index = IndexOf(row, column);
      if (OnScreen(index)) visit(index, word);
    }
  }
}

}  // namespace

void SplitAttribute(std::int16_t attribute, std::int16_t& fg, std::int16_t& bg,
                    std::int16_t limit) {
  fg = static_cast<std::int16_t>(attribute & 15);
  // The mask drops the high byte first, so a negative attribute cannot give a negative background.
  // Attribute 241 splits into 1 and 15, or into 1 and 7 when limit is not 0.
  bg = static_cast<std::int16_t>((attribute & 255) >> 4);
  if (limit != 0) bg = static_cast<std::int16_t>(bg & 7);
}

void PrintAt(pc::Machine& m, std::string_view text, std::int16_t row, std::int16_t column,
             std::int16_t attribute) {
  EnsureIdentified(m);
  const int base = IndexOf(row, column);
  for (std::size_t k = 0; k < text.size(); ++k) {
    const int index = base + static_cast<int>(k);
    // Only the far end stops the loop, because a base below 0 can still reach the screen: from row
    // 1, column 0 the first character has index -1 and is dropped by Put, the second lands in cell
    // 0.
    if (index >= pc::kCellCount) break;
    Put(m, index, static_cast<std::uint8_t>(text[k]), attribute);
  }
}

void ClearRegion(pc::Machine& m, std::int16_t top, std::int16_t left, std::int16_t bottom,
                 std::int16_t right, std::int16_t attribute) {
  EnsureIdentified(m);
  // The int counters can pass a 16-bit bound of 32767, so the loops end there too; a bottom less
  // than top, or a right less than left, draws nothing.
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      Put(m, IndexOf(row, column), ' ', attribute);
    }
  }
}

void PaintRegion(pc::Machine& m, std::int16_t top, std::int16_t left, std::int16_t bottom,
                 std::int16_t right, std::int16_t attribute) {
  EnsureIdentified(m);
  const auto attr = static_cast<std::uint8_t>(attribute & 255);
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      const int index = IndexOf(row, column);
      if (OnScreen(index)) m.video.cells[static_cast<std::size_t>(index)].attr = attr;
    }
  }
}

void DrawBox(pc::Machine& m, std::int16_t top, std::int16_t left, std::int16_t bottom,
             std::int16_t right, std::int16_t boxType, std::int16_t attribute) {
  EnsureIdentified(m);
  const BoxChars c = BoxCharsFor(boxType);
  Put(m, IndexOf(top, left), c.topLeft, attribute);
  for (int column = left + 1; column < right; ++column) {
    Put(m, IndexOf(top, column), c.horizontal, attribute);
  }
  Put(m, IndexOf(top, right), c.topRight, attribute);
  for (int row = top + 1; row < bottom; ++row) {
    Put(m, IndexOf(row, left), c.vertical, attribute);
    Put(m, IndexOf(row, right), c.vertical, attribute);
  }
  // Drawn last, so in a box of a single row the bottom edge replaces the top one.
  Put(m, IndexOf(bottom, left), c.bottomLeft, attribute);
  for (int column = left + 1; column < right; ++column) {
    Put(m, IndexOf(bottom, column), c.horizontal, attribute);
  }
  Put(m, IndexOf(bottom, right), c.bottomRight, attribute);
}

void SaveRegion(pc::Machine& m, std::int16_t top, std::int16_t left, std::int16_t bottom,
                std::int16_t right, std::span<RegionWord> buffer) {
  EnsureIdentified(m);
  ForEachRegionCell(top, left, bottom, right, buffer.size(), [&](int index, std::size_t word) {
    const pc::Cell& cell = m.video.cells[static_cast<std::size_t>(index)];
    // Character 65 with attribute 31 becomes 65 + 31 * 256 = 8001. Words of cells off the screen
    // are not assigned and keep what the buffer held.
    buffer[word] = static_cast<RegionWord>(cell.ch | (cell.attr << 8));
  });
}

void RestoreRegion(pc::Machine& m, std::int16_t top, std::int16_t left, std::int16_t bottom,
                   std::int16_t right, std::span<const RegionWord> buffer) {
  EnsureIdentified(m);
  ForEachRegionCell(top, left, bottom, right, buffer.size(), [&](int index, std::size_t word) {
    pc::Cell& cell = m.video.cells[static_cast<std::size_t>(index)];
    cell.ch = static_cast<std::uint8_t>(buffer[word] & 255);
    cell.attr = static_cast<std::uint8_t>(buffer[word] >> 8);
  });
}

}  // namespace zz::screen
