/*
 * Prices each way of moving the cursor in bytes, then writes the cheapest. The length functions
 * and the append functions make the same choices separately, so a change to one must be made in
 * its partner, or the prices no longer match what is sent. A relative move goes along the column
 * first, then along the row.
 */
#include "terminal/output/cursor_moves.h"

#include <charconv>

namespace zz::terminal {

namespace {

int Digits(int n) {
  int d = 1;
  while (n >= 10) {
    n /= 10;
    ++d;
  }
  return d;
}

// ESC [ n final, n left out where it is 1.
int CsiSize(int n) {
  // The 3 counts ESC, the bracket and the final letter: 12 costs 5 bytes, 1 costs 3.
  return 3 + (n == 1 ? 0 : Digits(n));
}

int AbsoluteLength(int row, int column) {
  // ESC [ row ; column H, each part left out at its default of 1.
  int length = 3;
  if (row > 0) length += Digits(row + 1);
  // The extra 1 is the semicolon. Row 4, column 79 is sent as 5;80 and costs 7.
  if (column > 0) length += 1 + Digits(column + 1);
  return length;
}

void AppendAbsolute(std::string& out, int row, int column) {
  out += "\x1b[";
  if (row > 0) AppendDecimal(out, row + 1);
  if (column > 0) {
    // Needed even when the row is left out, or the column would be read as a row.
    out.push_back(';');
    AppendDecimal(out, column + 1);
  }
  out.push_back('H');
}

// Along the row from column `from` (-1: unknown) to `to`.
int AlongRowLength(int from, int to) {
  if (from == to) return 0;
  if (to == 0) return 1;  // carriage return
  // A carriage return makes the unknown column 0, so the move right is by `to` itself.
  if (from < 0) return 1 + CsiSize(to);
  if (to > from) return CsiSize(to - from);
  // From 79 to 1, going left by 78 costs 5 bytes, but a return and one step right cost 4.
  return std::min(CsiSize(from - to), 1 + CsiSize(to));
}

void AppendAlongRow(std::string& out, int from, int to) {
  if (from == to) return;
  if (to == 0) {
    out.push_back('\r');
  } else if (from >= 0 && to > from) {
    AppendCsi(out, to - from, 'C');
  } else if (from >= 0 && CsiSize(from - to) <= 1 + CsiSize(to)) {
    AppendCsi(out, from - to, 'D');
  } else {
    out.push_back('\r');
    AppendCsi(out, to, 'C');
  }
}

// Down or up the column by rows.
int AlongColumnLength(int rows) {
  if (rows == 0) return 0;
  if (rows > 0) return std::min(rows, CsiSize(rows));  // line feeds or ESC [ n B
  return CsiSize(-rows);
}

void AppendAlongColumn(std::string& out, int rows) {
  // Line feeds win up to four rows, where both cost 4 bytes; five rows take the sequence.
  if (rows > 0 && rows <= CsiSize(rows)) {
    out.append(static_cast<std::size_t>(rows), '\n');
  } else if (rows > 0) {
    AppendCsi(out, rows, 'B');
  } else if (rows < 0) {
    AppendCsi(out, -rows, 'A');
  }
}

}  // namespace

std::size_t CsiLength(int n) {
  return static_cast<std::size_t>(CsiSize(n));
}

void AppendDecimal(std::string& out, int n) {
  // Room for any 32-bit int with its sign, 11 characters; to_chars adds no terminator, so the end
  // pointer sets the length.
  char digits[12];
  auto* const end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, end);
}

void AppendCsi(std::string& out, int n, char final) {
  out += "\x1b[";
  if (n != 1) AppendDecimal(out, n);
  out.push_back(final);
}

std::size_t CursorMoveLength(int fromRow, int fromColumn, int row, int column) {
  if (fromRow == row && fromColumn == column) return 0;
  const int absolute = AbsoluteLength(row, column);
  // With the row unknown only an absolute move will do; an unknown column alone can still be
  // settled by a carriage return.
  if (fromRow < 0) return static_cast<std::size_t>(absolute);
  const int relative = AlongColumnLength(row - fromRow) + AlongRowLength(fromColumn, column);
  return static_cast<std::size_t>(std::min(absolute, relative));
}

void AppendCursorMove(std::string& out, int fromRow, int fromColumn, int row, int column) {
  if (fromRow == row && fromColumn == column) return;
  // CursorMoveLength is the smaller of both prices, so this holds just when the absolute move is
  // no longer than the relative one.
  if (fromRow < 0 || static_cast<std::size_t>(AbsoluteLength(row, column)) <=
                         CursorMoveLength(fromRow, fromColumn, row, column)) {
    AppendAbsolute(out, row, column);
    return;
  }
  AppendAlongColumn(out, row - fromRow);
  AppendAlongRow(out, fromColumn, column);
}

}  // namespace zz::terminal
