/*
 * Checks that a cursor move is written in the fewest bytes, and that the length worked out for it
 * matches what is written.
 */
#include "terminal/output/cursor_moves.h"

#include <gtest/gtest.h>

#include "support/printable.h"

namespace zz::terminal {
namespace {

TEST(CursorMoves, TheShortestWayThere) {
  struct Case {
    int fromRow, fromColumn, row, column;
    const char* bytes;
  };
  // Positions count from 0, the sequences from 1, and -1 is an unknown position, which allows only
  // an absolute move. Line feeds keep the column: two beat ESC [2B, but fourteen lose to ESC [14B.
  const Case kCases[] = {
      {-1, -1, 0, 0, "\x1b[H"},
      {-1, -1, 4, 0, "\x1b[5H"},
      {-1, -1, 0, 9, "\x1b[;10H"},
      {-1, -1, 11, 39, "\x1b[12;40H"},
      {3, 5, 3, 5, ""},
      {3, 5, 3, 6, "\x1b[C"},
      {3, 5, 3, 17, "\x1b[12C"},
      {3, 5, 3, 0, "\r"},
      {3, 5, 3, 4, "\x1b[D"},
      {3, 5, 4, 5, "\n"},
      {3, 5, 5, 5, "\n\n"},
      {3, 5, 4, 0, "\n\r"},
      {3, 5, 4, 6, "\n\x1b[C"},
      {3, 5, 2, 5, "\x1b[A"},
      {3, 70, 20, 2, "\x1b[21;3H"},
      {0, 79, 1, 0, "\n\r"},
      {10, 10, 24, 10, "\x1b[14B"},
  };
  for (const auto& c : kCases) {
    std::string out;
    AppendCursorMove(out, c.fromRow, c.fromColumn, c.row, c.column);
    EXPECT_EQ(testing::Printable(out), testing::Printable(c.bytes))
        << c.fromRow << "," << c.fromColumn << " to " << c.row << "," << c.column;
    EXPECT_EQ(CursorMoveLength(c.fromRow, c.fromColumn, c.row, c.column), out.size());
  }
}

}  // namespace
}  // namespace zz::terminal
