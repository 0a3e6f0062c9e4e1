/*
 * Cuts one line at its first carriage return; the text is a view into the caller's bytes.
 */
#include "dosfile/line_split.h"

namespace zz::dosfile {

namespace {

constexpr char kCarriageReturn = 13;
constexpr char kEndOfFileMark = 26;

}  // namespace

LineTaken TakeLine(std::string_view bytes, std::size_t bufferLength) {
  LineTaken line;
  const std::size_t cr = bytes.find(kCarriageReturn);
  // With "AB\r\nCD", cr is 2, so consumed is 4 and the text "AB".
  line.consumed = cr == std::string_view::npos ? bytes.size() : cr + 2;
  line.filled = cr == std::string_view::npos && bytes.size() == bufferLength;
  line.text = bytes.substr(0, cr);
  if (!line.text.empty() && line.text.back() == kEndOfFileMark) line.text.remove_suffix(1);
  return line;
}

}  // namespace zz::dosfile
