#pragma once
// The screen as a text picture. A test states a screen's expected look as rows of glyphs
// (a raw string, each code page 437 byte written as its Unicode glyph) and, where colours
// matter, as a map of one letter per cell keyed by a legend of attributes. A failure prints
// the expected and the actual picture one under the other, the differing rows marked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/machine.h"
#include "support/picture_glyphs.h"

namespace zz::testing {

// Where a picture stands: its top row, its left column, and the columns and rows it covers.
// A width or height of 0 is the picture's own. Rows of glyphs narrower than the width
// stand for blanks up to it, as trailing blanks are easily lost from a raw string; the
// rows of an attribute map are all as wide as the place, and a height given is exact.
struct Place {
  int row = 1;
  int column = 1;
  int width = 0;
  int height = 0;
};
inline constexpr Place kWholeScreen{1, 1, pc::kColumns, pc::kRows};

// A letter of an attribute map and the attribute it stands for.
struct Ink {
  char letter;
  std::uint8_t attr;
};
using Legend = std::vector<Ink>;

namespace picture {

struct Region {
  int top, left, width, height;
};

// A picture read for its place: the byte or attribute of each cell, and its rows as they
// are printed.
struct Grid {
  Region r{};
  std::vector<std::vector<std::uint8_t>> values;
  std::vector<std::string> printed;
};

inline const pc::Cell& CellIn(const pc::CellMemory& cells, int row, int column) {
  return cells[static_cast<std::size_t>(pc::CellIndex(row, column))];
}

inline std::string Header(const Region& r) {
  return "rows " + std::to_string(r.top) + " to " + std::to_string(r.top + r.height - 1) +
         ", columns " + std::to_string(r.left) + " to " + std::to_string(r.left + r.width - 1);
}

// The rows of a picture written as a raw string: the line break right after R"( and the
// one before )" belong to the layout of the source, not to the picture.
inline std::vector<std::string_view> Lines(std::string_view picture) {
  if (picture.starts_with('\n')) picture.remove_prefix(1);
  if (picture.ends_with('\n')) picture.remove_suffix(1);
  std::vector<std::string_view> lines;
  for (std::size_t start = 0;;) {
    const std::size_t end = picture.find('\n', start);
    lines.push_back(picture.substr(start, end - start));
    if (end == std::string_view::npos) return lines;
    start = end + 1;
  }
}

// The rectangle a picture whose rows are `widths` cells wide takes at `at`, or why it
// cannot stand there.
inline std::optional<std::string> Shape(const std::vector<int>& widths, const Place& at,
                                        bool padded, Region& r) {
  r = {at.row, at.column, at.width, at.height};
  const int rows = static_cast<int>(widths.size());
  if (r.height == 0) r.height = rows;
  if (rows != r.height) {
    return "the picture has " + std::to_string(rows) + " rows, its place " +
           std::to_string(r.height);
  }
  if (r.width == 0) r.width = *std::max_element(widths.begin(), widths.end());
  for (std::size_t k = 0; k < widths.size(); ++k) {
    if (widths[k] > r.width || (!padded && widths[k] != r.width)) {
      return "row " + std::to_string(k + 1) + " of the picture is " + std::to_string(widths[k]) +
             " cells wide, its place " + std::to_string(r.width);
    }
  }
  if (r.top < 1 || r.left < 1 || r.top + r.height - 1 > pc::kRows ||
      r.left + r.width - 1 > pc::kColumns) {
    return Header(r) + " run off the screen";
  }
  return std::nullopt;
}

// A picture of glyphs read into bytes, or why it cannot be.
inline std::optional<std::string> ReadGlyphs(std::string_view picture, const Place& at,
                                             Grid& grid) {
  std::vector<std::u32string> rows;
  std::vector<int> widths;
  for (std::string_view line : Lines(picture)) {
    std::optional<std::u32string> row = glyphs::DecodeUtf8(line);
    const std::string where = "row " + std::to_string(rows.size() + 1) + " of the picture";
    if (!row) return where + " is not UTF-8";
    for (char32_t c : *row) {
      if (!glyphs::ByteOf(c)) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
        return where + " holds " + code + ", no glyph of a screen picture";
      }
    }
    widths.push_back(static_cast<int>(row->size()));
    rows.push_back(std::move(*row));
  }
  if (auto problem = Shape(widths, at, true, grid.r)) return problem;
  for (std::u32string& row : rows) {
    row.resize(static_cast<std::size_t>(grid.r.width), U' ');
    std::vector<std::uint8_t> bytes;
    std::string printed;
    for (char32_t c : row) {
      bytes.push_back(*glyphs::ByteOf(c));
      glyphs::AppendUtf8(printed, c);
    }
    grid.values.push_back(std::move(bytes));
    grid.printed.push_back(std::move(printed));
  }
  return std::nullopt;
}

inline const Ink* InkOf(char letter, const Legend& legend) {
  for (const Ink& ink : legend) {
    if (ink.letter == letter) return &ink;
  }
  return nullptr;
}

// An attribute map read into attributes, or why it cannot be.
inline std::optional<std::string> ReadColours(std::string_view map, const Place& at,
                                              const Legend& legend, Grid& grid) {
  if (InkOf('?', legend)) return std::string("'?' stands for what a legend lacks");
  const std::vector<std::string_view> lines = Lines(map);
  std::vector<int> widths;
  widths.reserve(lines.size());
  for (std::string_view line : lines) widths.push_back(static_cast<int>(line.size()));
  if (auto problem = Shape(widths, at, false, grid.r)) return problem;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    std::vector<std::uint8_t> attrs;
    for (char c : lines[k]) {
      const Ink* ink = InkOf(c, legend);
      if (!ink) {
        return "row " + std::to_string(k + 1) + " of the map holds '" + c + "', not in the legend";
      }
      attrs.push_back(ink->attr);
    }
    grid.values.push_back(std::move(attrs));
    grid.printed.emplace_back(lines[k]);
  }
  return std::nullopt;
}

inline std::string GlyphRow(const pc::CellMemory& cells, int row, int left, int width) {
  std::string out;
  for (int column = left; column < left + width; ++column) {
    glyphs::AppendUtf8(out, glyphs::GlyphOf(CellIn(cells, row, column).ch));
  }
  return out;
}

// An attribute as a map shows it: the letter the expected map has there when it stands for
// the attribute, else the legend's first letter for it, else '?'.
inline char LetterFor(std::uint8_t attr, char expected, const Legend& legend) {
  const Ink* ink = InkOf(expected, legend);
  if (ink && ink->attr == attr) return expected;
  for (const Ink& i : legend) {
    if (i.attr == attr) return i.letter;
  }
  return '?';
}

// Rows of a region as they are printed: a ruler of the columns, then each row after its
// number, marked with > where it differs.
inline std::string Printed(const std::vector<std::string>& rows, const Region& r,
                           const std::vector<bool>& differs) {
  std::string tens = "       ", units = "       ";
  for (int column = r.left; column < r.left + r.width; ++column) {
    const bool marked = column % 10 == 0 || (column == r.left && column > 10);
    tens += marked ? static_cast<char>('0' + column / 10 % 10) : ' ';
    units += static_cast<char>('0' + column % 10);
  }
  std::string out = tens + "\n" + units + "\n";
  for (std::size_t k = 0; k < rows.size(); ++k) {
    char number[16];
    std::snprintf(number, sizeof number, "%c %3d  ", differs[k] ? '>' : ' ',
                  r.top + static_cast<int>(k));
    out += number + rows[k] + "\n";
  }
  return out;
}

inline std::string Hex(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value);
  return text;
}

// Compares a read picture with the cells: `seen` gives a cell's byte or attribute, `shown`
// the actual row printed as the picture is.
template <typename Seen, typename Shown>
::testing::AssertionResult Compare(std::string_view what, std::string_view note, const Grid& want,
                                   Seen seen, Shown shown) {
  const Region& r = want.r;
  std::vector<std::string> actual;
  std::vector<bool> differs;
  std::string first;
  int count = 0;
  for (int i = 0; i < r.height; ++i) {
    bool differ = false;
    for (int j = 0; j < r.width; ++j) {
      const int expected = want.values[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
      const int got = seen(r.top + i, r.left + j);
      if (expected == got) continue;
      differ = true;
      if (++count <= 8) {
        first += " (" + std::to_string(r.top + i) + "," + std::to_string(r.left + j) +
                 ") expected " + Hex(expected) + ", got " + Hex(got) + ";";
      }
    }
    actual.push_back(shown(i));
    differs.push_back(differ);
  }
  if (count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the " << what << " of " << Header(r) << " differ in "
                                       << count << " cells:" << first << note << "\nexpected:\n"
                                       << Printed(want.printed, r, differs) << "actual:\n"
                                       << Printed(actual, r, differs);
}

}  // namespace picture

// Whether the screen shows the picture's glyphs at `at`.
inline ::testing::AssertionResult ShowsPicture(const pc::CellMemory& cells, Place at,
                                               std::string_view glyphs) {
  picture::Grid want;
  if (auto problem = picture::ReadGlyphs(glyphs, at, want)) {
    return ::testing::AssertionFailure() << *problem;
  }
  return picture::Compare(
      "glyphs", "", want,
      [&cells](int row, int column) { return picture::CellIn(cells, row, column).ch; },
      [&cells, &want](int i) {
        return picture::GlyphRow(cells, want.r.top + i, want.r.left, want.r.width);
      });
}

// Whether the cells at `at` have the attributes of the map, each letter standing for the
// attribute the legend gives it.
inline ::testing::AssertionResult ShowsColours(const pc::CellMemory& cells, Place at,
                                               std::string_view map, const Legend& legend) {
  picture::Grid want;
  if (auto problem = picture::ReadColours(map, at, legend, want)) {
    return ::testing::AssertionFailure() << *problem;
  }
  return picture::Compare(
      "attributes", " ('?' marks one the legend lacks)", want,
      [&cells](int row, int column) { return picture::CellIn(cells, row, column).attr; },
      [&cells, &want, &legend](int i) {
        std::string row;
        for (int j = 0; j < want.r.width; ++j) {
          const char expected =
              want.printed[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
          const std::uint8_t attr = picture::CellIn(cells, want.r.top + i, want.r.left + j).attr;
          row += picture::LetterFor(attr, expected, legend);
        }
        return row;
      });
}

inline ::testing::AssertionResult ShowsPicture(const pc::Machine& m, Place at,
                                               std::string_view glyphs) {
  return ShowsPicture(m.video.cells, at, glyphs);
}
inline ::testing::AssertionResult ShowsColours(const pc::Machine& m, Place at, std::string_view map,
                                               const Legend& legend) {
  return ShowsColours(m.video.cells, at, map, legend);
}

// Writes a picture's glyphs into an expected screen, leaving the attributes as they are.
inline void PaintPicture(pc::CellMemory& cells, Place at, std::string_view glyphs) {
  picture::Grid grid;
  if (auto problem = picture::ReadGlyphs(glyphs, at, grid)) {
    ADD_FAILURE() << *problem;
    return;
  }
  for (int i = 0; i < grid.r.height; ++i) {
    for (int j = 0; j < grid.r.width; ++j) {
      cells[static_cast<std::size_t>(pc::CellIndex(grid.r.top + i, grid.r.left + j))].ch =
          grid.values[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
    }
  }
}

// Writes a map's attributes into an expected screen, leaving the glyphs as they are.
inline void PaintColours(pc::CellMemory& cells, Place at, std::string_view map,
                         const Legend& legend) {
  picture::Grid grid;
  if (auto problem = picture::ReadColours(map, at, legend, grid)) {
    ADD_FAILURE() << *problem;
    return;
  }
  for (int i = 0; i < grid.r.height; ++i) {
    for (int j = 0; j < grid.r.width; ++j) {
      cells[static_cast<std::size_t>(pc::CellIndex(grid.r.top + i, grid.r.left + j))].attr =
          grid.values[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
    }
  }
}

// The glyphs of rows top to bottom, columns left to right, one line per row: what a
// picture of that region looks like.
inline std::string PictureOf(const pc::CellMemory& cells, int top, int left, int bottom,
                             int right) {
  std::string out;
  for (int row = top; row <= bottom; ++row) {
    out += picture::GlyphRow(cells, row, left, right - left + 1) + "\n";
  }
  return out;
}

// The glyphs of a region of two screens, the rows where any cell differs (in glyph or
// attribute) marked: the message of a failed comparison of whole cells.
inline std::string BothPictures(const pc::CellMemory& expected, const pc::CellMemory& actual,
                                int top, int left, int bottom, int right) {
  const picture::Region r{top, left, right - left + 1, bottom - top + 1};
  std::vector<std::string> want, got;
  std::vector<bool> differs;
  for (int row = top; row <= bottom; ++row) {
    bool differ = false;
    for (int column = left; column <= right; ++column) {
      differ = differ ||
               !(picture::CellIn(expected, row, column) == picture::CellIn(actual, row, column));
    }
    want.push_back(picture::GlyphRow(expected, row, left, r.width));
    got.push_back(picture::GlyphRow(actual, row, left, r.width));
    differs.push_back(differ);
  }
  return "expected:\n" + picture::Printed(want, r, differs) + "actual:\n" +
         picture::Printed(got, r, differs);
}

}  // namespace zz::testing
