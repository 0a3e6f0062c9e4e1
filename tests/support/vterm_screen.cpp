/*
 * Feeds bytes to a libvterm terminal and turns its state back into plain values that tests can
 * compare. Input enters through write(), and while libvterm parses it the static callbacks store
 * mode changes, bells and OSC colour commands in the object passed as their user pointer. cell()
 * reads one position of the screen, and text(), dump() and find() are built on it. Colours are
 * turned into RGB at the moment of reading, so a palette change made by OSC 4 or 104 shows in
 * indexed cells already drawn. Replies and cursor reports pile up in two separate strings until a
 * take call empties them.
 */
#include "support/vterm_screen.h"

#include <vterm.h>

#include "terminal/cp437/cp437.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace zz::testing {

namespace {

// Takes the colour by value because the conversion to RGB rewrites it in place. The default and
// indexed flags and the index must therefore be read first, as they are gone afterwards.
ScreenColour Convert(VTermScreen* screen, VTermColor c) {
  ScreenColour out;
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

std::string Utf8(char32_t c) {
  std::string out;
  terminal::AppendUtf8(out, c);
  return out;
}

// libvterm takes rows before columns, the reverse of this constructor.
EmulatedTerminal::EmulatedTerminal(int columns, int rows)
    : vt_(vterm_new(rows, columns)), columns_(columns), rows_(rows) {
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  // libvterm keeps the pointer to the callback table and does not copy it, so the table has to
  // outlive every terminal; being static and const, one table serves them all. The lambda adapts
  // libvterm's property types to the int and void* of onTermProp, which let the header do without
  // vterm.h.
  static const VTermScreenCallbacks kCallbacks = [] {
    VTermScreenCallbacks c{};
    c.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
      return onTermProp(static_cast<int>(prop), value, user);
    };
    c.bell = onBell;
    return c;
  }();
  vterm_screen_set_callbacks(screen_, &kCallbacks, this);
  // OSC commands that libvterm does not handle itself arrive here, which is how onOsc gets to see
  // them.
  static const VTermParserCallbacks kFallbacks = [] {
    VTermParserCallbacks c{};
    c.osc = onOsc;
    return c;
  }();
  vterm_screen_set_unrecognised_fallbacks(screen_, &kFallbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
  // Must come before any input is written: resetColours() restores from this copy, so it has to
  // hold the colours of an untouched terminal.
  ownPalette_ = palette();
}

std::array<ScreenColour, 16> EmulatedTerminal::palette() const {
  std::array<ScreenColour, 16> colours{};
  VTermState* state = vterm_obtain_state(vt_);
  for (int i = 0; i < 16; ++i) {
    VTermColor c{};
    vterm_state_get_palette_color(state, i, &c);
    colours[static_cast<std::size_t>(i)] = Convert(screen_, c);
  }
  return colours;
}

// Leaves the stored string empty, so a second call without new queries returns nothing.
std::string EmulatedTerminal::takeReplies() {
  return std::exchange(replies_, {});
}

namespace {

// X11's rgb:r/g/b, each part of one to four hex digits scaled to eight bits, as xterm
// takes it (so that the colours it reports, in four digits, can be set again).
bool ParseX11Rgb(std::string_view text, std::array<std::uint8_t, 3>& rgb) {
  if (!text.starts_with("rgb:")) return false;
  text.remove_prefix(4);
  for (std::size_t part = 0; part < rgb.size(); ++part) {
    // The last part runs to the end of the text, so a further slash lands among its digits and is
    // refused there.
    const std::size_t end = part + 1 < rgb.size() ? text.find('/') : text.size();
    if (end == std::string_view::npos || end == 0 || end > 4) return false;
    unsigned value = 0;
    for (const char c : text.substr(0, end)) {
      const int digit = std::isxdigit(static_cast<unsigned char>(c)) == 0 ? -1
                        : std::isdigit(static_cast<unsigned char>(c)) != 0
                            ? c - '0'
                            : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
      if (digit < 0) return false;
      value = value * 16 + static_cast<unsigned>(digit);
    }
    // The largest value that this many digits can hold, with half of it added below to round to
    // nearest. For "8" that is (8 * 255 + 7) / 15 = 136, and for "ffff" it is 255.
    const unsigned largest = (1u << (4 * end)) - 1;
    rgb[part] = static_cast<std::uint8_t>((value * 255 + largest / 2) / largest);
    // No slash follows the last part, hence the limit to what is left.
    text.remove_prefix(std::min(text.size(), end + 1));
  }
  return true;
}

}  // namespace

// OSC 4 ; n ; colour [; n ; colour ...]: each colour as rgb:rr/gg/bb, or ? for a report
// of it; OSC 104 [; n ...]: the terminal's own colours back.
int EmulatedTerminal::onOsc(const char* command, std::size_t length, void* user) {
  // Returning 1 tells libvterm that the command was handled, 0 that it was not. A bare 104 passes
  // an empty list, which resetColours() takes as all sixteen colours.
  auto* self = static_cast<EmulatedTerminal*>(user);
  const std::string_view s(command, length);
  if (s.starts_with("4;")) {
    self->setColours(s.substr(2));
    return 1;
  }
  if (s == "104" || s.starts_with("104;")) {
    self->resetColours(s.size() > 4 ? s.substr(4) : std::string_view());
    return 1;
  }
  return 0;
}

void EmulatedTerminal::setColours(std::string_view pairs) {
  VTermState* state = vterm_obtain_state(vt_);
  while (!pairs.empty()) {
    const std::size_t semi = pairs.find(';');
    if (semi == std::string_view::npos) return;
    // Index and colour are both cut off the front before either is checked, so skipping a bad pair
    // still moves on to the next one.
    const int index = std::atoi(std::string(pairs.substr(0, semi)).c_str());
    pairs.remove_prefix(semi + 1);
    const std::size_t end = pairs.find(';');
    const std::string text(pairs.substr(0, end));
    pairs.remove_prefix(end == std::string_view::npos ? pairs.size() : end + 1);
    if (index < 0 || index > 15) continue;
    if (text == "?") {
      const ScreenColour c = palette()[static_cast<std::size_t>(index)];
      char reply[64];
      // Each byte is written twice to make four digits: 0xab becomes abab, which ParseX11Rgb()
      // scales back to exactly 0xab.
      std::snprintf(reply, sizeof reply, "\x1b]4;%d;rgb:%02x%02x/%02x%02x/%02x%02x\x1b\\", index,
                    c.r, c.r, c.g, c.g, c.b, c.b);
      replies_ += reply;
      continue;
    }
    std::array<std::uint8_t, 3> rgb{};
    if (!ParseX11Rgb(text, rgb)) continue;
    VTermColor colour{};
    vterm_color_rgb(&colour, rgb[0], rgb[1], rgb[2]);
    vterm_state_set_palette_color(state, index, &colour);
  }
}

void EmulatedTerminal::resetColours(std::string_view indexes) {
  VTermState* state = vterm_obtain_state(vt_);
  for (int i = 0; i < 16; ++i) {
    // Semicolons around both the list and the number make only whole numbers match: in ";11;" a
    // search for ";1;" finds nothing, while ";1;4;" matches 1 and 4.
    const std::string wanted = ";" + std::string(indexes) + ";";
    if (!indexes.empty() && wanted.find(";" + std::to_string(i) + ";") == std::string::npos)
      continue;
    const ScreenColour& own = ownPalette_[static_cast<std::size_t>(i)];
    VTermColor colour{};
    vterm_color_rgb(&colour, own.r, own.g, own.b);
    vterm_state_set_palette_color(state, i, &colour);
  }
}

// Freeing the terminal also frees the screen obtained from it, so screen_ needs no call of its
// own.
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
  return 1;
}

int EmulatedTerminal::onBell(void* user) {
  ++static_cast<EmulatedTerminal*>(user)->bells_;
  return 1;
}

// The callbacks run inside vterm_input_write(), so modes, bells and replies are up to date when
// this returns. The output buffer is drained completely on each call, which keeps answers from
// piling up in libvterm.
void EmulatedTerminal::write(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
  // libvterm's own answers; of them only the cursor's position reports (ESC [ r ; c R)
  // are kept, the other queries being answered as a test chooses.
  std::array<char, 4096> buffer{};
  std::string answers;
  for (std::size_t n; (n = vterm_output_read(vt_, buffer.data(), buffer.size())) > 0;)
    answers.append(buffer.data(), n);
  for (std::size_t at = answers.find("\x1b["); at != std::string::npos;
       at = answers.find("\x1b[", at + 1)) {
    std::size_t i = at + 2;
    while (i < answers.size() && ((answers[i] >= '0' && answers[i] <= '9') || answers[i] == ';'))
      ++i;
    // At least one digit or semicolon must stand between ESC [ and R. "\x1b[5;10R" is kept whole,
    // whereas "\x1b[?1;2c" stops the scan at the question mark and is dropped.
    if (i < answers.size() && answers[i] == 'R' && i > at + 2)
      positionReports_ += answers.substr(at, i + 1 - at);
  }
}

std::string EmulatedTerminal::takePositionReports() {
  return std::exchange(positionReports_, {});
}

void EmulatedTerminal::resize(int columns, int rows) {
  // text(), dump() and find() take their limits from these two, so they must change together with
  // libvterm's own size.
  columns_ = columns;
  rows_ = rows;
  vterm_set_size(vt_, rows, columns);
}

ScreenCell EmulatedTerminal::cell(int row, int column) const {
  VTermScreenCell c{};
  // libvterm counts rows and columns from 0, callers from 1.
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &c);
  ScreenCell out;
  // An empty cell holds 0 and reads as a blank. Only the first code point of a cell is taken, so
  // combining marks are left out and text() gets one code point per cell, which find() relies on.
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
  // Stops at the right edge, so the result may cover fewer cells than asked for.
  for (int c = column; c < column + length && c <= columns_; ++c) out += Utf8(cell(row, c).glyph);
  return out;
}

std::string EmulatedTerminal::dump() const {
  std::string out;
  for (int r = 1; r <= rows_; ++r) out += text(r, 1, columns_) + "\n";
  return out;
}

int EmulatedTerminal::find(int row, std::string_view needle) const {
  const std::string line = text(row, 1, columns_);
  const auto at = line.find(needle);
  if (at == std::string::npos) return 0;
  // Count the code points before the match to turn a byte offset into a column.
  int column = 1;
  for (std::size_t i = 0; i < at; ++i) {
    // Continuation bytes (10xxxxxx) are skipped. With "│ab" and the needle "a" the byte offset is
    // 3, but only the first of those three bytes counts, giving column 2.
    if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++column;
  }
  return column;
}

}  // namespace zz::testing
