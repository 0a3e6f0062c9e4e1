#include "selector/colour_patch.h"

#include <string>

#include "core/tables.h"
#include "pc/attributes.h"
#include "pc/scan_codes.h"
#include "screen/strings/text_functions.h"
#include "screen/text_screen.h"

namespace zz::selector {

const std::array<std::string_view, 16> kColourNames = {
    "Black",     "Blue",          "Green",     "Cyan",       "Red",         "Magenta",
    "Brown",     "Grey",          "Dark Grey", "Light Blue", "Light Green", "Light Cyan",
    "Light Red", "Light Magenta", "Yellow",    "White",
};

namespace {

constexpr std::int16_t kPatchTop = 3;
constexpr std::int16_t kForegroundRow = 20;
constexpr std::int16_t kBackgroundRow = 21;
constexpr std::int16_t kElementRow = 22;
constexpr std::int16_t kValueColumn = 14;

using pc::kBlackOnBlack;
using pc::kBlackOnWhite;
using pc::kWhiteOnBlack;
using pc::scan::kCtrlEnd;
using pc::scan::kCtrlHome;
using pc::scan::kDown;
using pc::scan::kEnd;
using pc::scan::kHome;
using pc::scan::kLeft;
using pc::scan::kPgDn;
using pc::scan::kPgUp;
using pc::scan::kRight;
using pc::scan::kUp;

constexpr std::uint8_t kRightTriangle = 16;
constexpr std::uint8_t kLeftTriangle = 17;

std::int16_t RowOf(std::int16_t b) {
  return static_cast<std::int16_t>(b + kPatchTop);
}
// The gap column left of cell f; the one right of it is this plus 3.
std::int16_t GapLeftOf(std::int16_t f) {
  return static_cast<std::int16_t>(3 * f + 1);
}

void PutCursor(pc::Machine& m, std::int16_t f, std::int16_t b, char left, char right) {
  screen::PrintAt(m, std::string(1, left), RowOf(b), GapLeftOf(f), kWhiteOnBlack);
  screen::PrintAt(m, std::string(1, right), RowOf(b), static_cast<std::int16_t>(GapLeftOf(f) + 3),
                  kWhiteOnBlack);
}

// Colour c as text on black; black itself would not show, so it is shown on bright white.
std::int16_t ReadoutAttribute(std::int16_t c) {
  return c == 0 ? kBlackOnWhite : screen::MakeAttribute(c, 0);
}

std::string ColourReadout(std::int16_t c) {
  return screen::IntToText(c) + "/" + std::string(kColourNames[static_cast<std::size_t>(c & 15)]);
}

}  // namespace

void DrawColourPatch(pc::Machine& m) {
  screen::ClearRegion(m, 1, 1, pc::kRows, pc::kColumns, kWhiteOnBlack);
  for (std::int16_t b = 0; b < 16; ++b) {
    for (std::int16_t f = 0; f < 16; ++f) {
      screen::PrintAt(m, "QZ", RowOf(b), static_cast<std::int16_t>(3 * f + 2),
                      screen::MakeAttribute(f, b));
    }
  }
}

void DrawColourCursor(pc::Machine& m, std::int16_t f, std::int16_t b) {
  PutCursor(m, f, b, static_cast<char>(kRightTriangle), static_cast<char>(kLeftTriangle));
}

void EraseColourCursor(pc::Machine& m, std::int16_t f, std::int16_t b) {
  PutCursor(m, f, b, ' ', ' ');
}

void ShowColourReadouts(pc::Machine& m, std::int16_t f, std::int16_t b) {
  const std::string blanks(18, ' ');
  screen::PrintAt(m, blanks, kForegroundRow, kValueColumn, kBlackOnBlack);
  screen::PrintAt(m, blanks, kBackgroundRow, kValueColumn, kBlackOnBlack);
  screen::PrintAt(m, ColourReadout(f), kForegroundRow, kValueColumn, ReadoutAttribute(f));
  screen::PrintAt(m, ColourReadout(b), kBackgroundRow, kValueColumn, ReadoutAttribute(b));
}

void ShowElementReadout(pc::Machine& m, std::int16_t element) {
  screen::PrintAt(m, std::string(25, ' '), kElementRow, kValueColumn, kWhiteOnBlack);
  screen::PrintAt(m, std::string("Element:    ") + std::string(core::ElementKey(element)),
                  kElementRow, 2, kWhiteOnBlack);
}

CursorMove MoveColourCursor(std::int16_t scan, std::int16_t mousePresent, std::int16_t& f,
                            std::int16_t& b) {
  switch (scan) {
    case kLeft:
      --f;
      break;
    case kRight:
      ++f;
      break;
    case kUp:
      --b;
      break;
    case kDown:
      ++b;
      break;
    case kHome:
      f = 0;
      break;
    case kEnd:
      f = 15;
      break;
    case kPgUp:
      b = 0;
      break;
    case kPgDn:
      b = 15;
      break;
    case kCtrlHome:
      f = 0;
      b = 0;
      break;
    case kCtrlEnd:
      f = 15;
      b = 15;
      break;
    default:
      return CursorMove::kNoCursorKey;
  }
  // Each key moves one coordinate by one step at most, so at most one of these holds.
  // With a mouse installed the patch edge is a wall for every step, the cursor keys' as
  // much as the mouse's (mouse motion arrives as those keys, and rolling on must not jump
  // to the far side); without a mouse the cursor wraps round.
  const bool refuse = mousePresent != 0;
  if (f < 0) {
    f = refuse ? 0 : 15;
  } else if (b < 0) {
    b = refuse ? 0 : 15;
  } else if (f > 15) {
    f = refuse ? 15 : 0;
  } else if (b > 15) {
    b = refuse ? 15 : 0;
  } else {
    return CursorMove::kMoved;
  }
  return refuse ? CursorMove::kRefused : CursorMove::kMoved;
}

}  // namespace zz::selector
