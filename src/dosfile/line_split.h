#pragma once
// How ReadLine takes one line from the bytes that one read at the line's start gave: the
// same rule for a file and for bytes held in memory.
#include <cstddef>
#include <string_view>

namespace zz::dosfile {

struct LineTaken {
  // The line without its carriage return and without an end-of-file mark (26) at its end.
  std::string_view text;
  // How far the next line starts: the byte after a carriage return is taken to be the line
  // feed and skipped unread, whatever it is (so this may pass the end of the bytes by one).
  std::size_t consumed = 0;
  // No carriage return within a full buffer: the line did not fit.
  bool filled = false;
};

// `bytes` holds at most `bufferLength` bytes from the line's start on, fewer only where the
// file ends.
LineTaken TakeLine(std::string_view bytes, std::size_t bufferLength);

}  // namespace zz::dosfile
