/*
 * Runs a program's terminal output through libvterm and lets tests read the resulting screen as
 * cells, text and a few modes. Bytes given to write() change libvterm's screen, and the callbacks
 * set up in the constructor copy property changes and bells into the object as they happen.
 * Reading goes the other way: text(), find() and dump() are built on cell(), which fetches one
 * cell and converts its colours. Rows and columns count from 1 here and from 0 in libvterm, and
 * cell() is where the two meet.
 */
#include "terminal/vterm_screen.h"

#include <vterm.h>

namespace zz::testing {

namespace {

ScreenColour Convert(VTermScreen* screen, VTermColor c) {
  ScreenColour out;
  // The default and indexed marks must be read before the conversion below, which turns c into a
  // plain RGB colour and drops them. c is a copy, so the caller's cell is unaffected.
  out.isDefault = VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c);
  out.indexed = VTERM_COLOR_IS_INDEXED(&c);
  if (out.indexed) out.index = c.indexed.idx;
  vterm_screen_convert_color_to_rgb(screen, &c);
  out.r = c.rgb.red;
  out.g = c.rgb.green;
  out.b = c.rgb.blue;
  return out;
}

}  // namespace

// Encodes one code point in one to four bytes. U+2502, a vertical line, takes the three-byte
// branch: 0xE0 | 2, 0x80 | 0x14 and 0x80 | 2 give E2 94 82.
std::string Utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  return out;
}

EmulatedTerminal::EmulatedTerminal(int columns, int rows)
    : vt_(vterm_new(rows, columns)), screen_(nullptr), columns_(columns), rows_(rows) {
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  // Static because libvterm keeps the pointer and does not copy the table. All terminals share it,
  // and the user pointer tells the callbacks which one is meant.
  static const VTermScreenCallbacks kCallbacks = [] {
    VTermScreenCallbacks c{};
    c.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
      return onTermProp(static_cast<int>(prop), value, user);
    };
    c.bell = onBell;
    return c;
  }();
  vterm_screen_set_callbacks(screen_, &kCallbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  // libvterm needs a reset before the screen is used. It comes after the callbacks are set, so the
  // initial properties it announces, such as a visible cursor, reach this object too.
  vterm_screen_reset(screen_, 1);
}

EmulatedTerminal::~EmulatedTerminal() {
  vterm_free(vt_);
}

int EmulatedTerminal::onTermProp(int prop, void* value, void* user) {
  auto* self = static_cast<EmulatedTerminal*>(user);
  const auto* v = static_cast<VTermValue*>(value);
  switch (static_cast<VTermProp>(prop)) {
    case VTERM_PROP_ALTSCREEN:
      self->altScreen_ = v->boolean != 0;
      break;
    case VTERM_PROP_CURSORVISIBLE:
      self->cursorVisible_ = v->boolean != 0;
      break;
    case VTERM_PROP_MOUSE:
      self->mouseMode_ = v->number;
      break;
    default:
      break;
  }
  // Nonzero accepts the change; on 0 libvterm would not store the new property value.
  return 1;
}

int EmulatedTerminal::onBell(void* user) {
  ++static_cast<EmulatedTerminal*>(user)->bells_;
  return 1;
}

void EmulatedTerminal::write(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

void EmulatedTerminal::resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  // libvterm takes rows first, the reverse of this class's order.
  vterm_set_size(vt_, rows, columns);
}

ScreenCell EmulatedTerminal::cell(int row, int column) const {
  VTermScreenCell c{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &c);
  ScreenCell out;
  // An empty cell has no character and reads as a space, so text() yields a glyph for it and the
  // columns stay aligned. Combining characters after the first code point are left out.
  out.glyph = c.chars[0] == 0 ? U' ' : static_cast<char32_t>(c.chars[0]);
  out.fg = Convert(screen_, c.fg);
  out.bg = Convert(screen_, c.bg);
  out.bold = c.attrs.bold != 0;
  out.underline = c.attrs.underline != 0;
  out.blink = c.attrs.blink != 0;
  out.reverse = c.attrs.reverse != 0;
  return out;
}

std::string EmulatedTerminal::text(int row, int column, int length) const {
  std::string out;
  // Stops at the right edge instead of wrapping: on 80 columns, 10 cells from column 78 give 3.
  for (int c = column; c < column + length && c <= columns_; ++c) out += Utf8(cell(row, c).glyph);
  return out;
}

std::string EmulatedTerminal::dump() const {
  std::string out;
  for (int r = 1; r <= rows_; ++r) out += text(r, 1, columns_) + "\n";
  return out;
}

// Returns the column of the first match, or 0 if there is none, which no real column can be. On a
// line starting "│ab", "a" is at byte 3, but only one code point precedes it, so the result is 2.
int EmulatedTerminal::find(int row, std::string_view needle) const {
  const std::string line = text(row, 1, columns_);
  const auto at = line.find(needle);
  if (at == std::string::npos) return 0;
  // Count the code points before the match to turn a byte offset into a column.
  int column = 1;
  for (std::size_t i = 0; i < at; ++i) {
    if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++column;
  }
  return column;
}

}  // namespace zz::testing
