#pragma once
// The shortest way to move a terminal's cursor from one cell to another: an absolute
// move, moves along the row or the column, a carriage return, line feeds.
#include <string>

namespace zz::terminal {

// Appends `n` as decimal digits.
void AppendDecimal(std::string& out, int n);
// Appends ESC [ n final, leaving n out where it is 1 (the default of every move).
void AppendCsi(std::string& out, int n, char final);
// The length of that sequence.
std::size_t CsiLength(int n);

// Appends the shortest sequence that moves the cursor from (fromRow, fromColumn) to
// (row, column), all 0-based; fromRow or fromColumn -1 when the cursor's place is
// unknown. Line feeds move straight down only where the terminal's output is not
// post-processed, which raw mode assures.
void AppendCursorMove(std::string& out, int fromRow, int fromColumn, int row, int column);

// The length of that sequence.
std::size_t CursorMoveLength(int fromRow, int fromColumn, int row, int column);

}  // namespace zz::terminal
