/*
 * Edits the sixteen palette entries on screen, one key at a time, until Esc. Moving the selection
 * goes through Select, which loads the entry into current_; changing a value alters current_ and
 * goes through Apply, which wraps it, stores it in the caller's table, writes the register and
 * redraws the row. Select must therefore run before Apply whenever the selection has moved.
 * Changes take effect at once and Esc keeps them; going back is done with the restore keys, from
 * the palette as it was at the start or from the defaults.
 */
#include "palette/palette_selector.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/palette_and_screen.h"
#include "pc/attributes.h"
#include "pc/keys.h"
#include "screen/devices.h"
#include "screen/strings/text_functions.h"
#include "screen/text_screen.h"

namespace zz::palette {

namespace {

// Everything except the bars is bright white on black.
using pc::kWhiteOnBlack;
constexpr std::int16_t kEntries = 16;
constexpr std::int16_t kLargestValue = 63;  // EGA and VGA alike
constexpr std::int16_t kFirstEntryRow = 5;
constexpr std::int16_t kMarkerColumn = 3;
constexpr std::int16_t kNumberColumn = 7;
constexpr std::int16_t kBarColumn = 13;
constexpr std::int16_t kValueColumn = 37;

constexpr std::string_view kTitle = "ZURAZORE EGA/VGA Color Palette Selector";
constexpr std::string_view kBar =
    "\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB";
// The arrow joins the outer box's left edge; the plain edge stands on the other lines.
constexpr std::string_view kArrow = "\xC6\xCD\xCD\x10";
// Must be as wide as the arrow, four characters, so that printing it erases the whole arrow in
// columns 3 to 6 without touching the number in column 7.
constexpr std::string_view kEdge = "\xB3   ";
constexpr std::string_view kKeysHelp =
    " Use \x18\x19 keys to select color,  \x1B\x1A keys to change palette, press <Esc> when done";
constexpr std::string_view kRestoreHelp =
    " R = restore color   ^R = restore all   D = restore default   ^D = all defaults";
// The widths are part of the layout: the bar fills columns 13 to 32 inside the inner box, and a
// help line stops at column 79, short of the screen's last cell.
static_assert(kBar.size() == 20 && kKeysHelp.size() == 79 && kRestoreHelp.size() == 79);

// Entries 0 to 15 land on rows 5 to 20, between the box edges on rows 4 and 21.
std::int16_t RowOf(std::int16_t entry) {
  return static_cast<std::int16_t>(kFirstEntryRow + entry);
}

// IntToText with blanks in front, cut to the last `width` characters.
std::string RightAligned(std::int16_t n, std::int16_t width) {
  // With width 3, the value 63 is padded to two blanks and two digits, then cut to one blank and
  // 63. The fixed width lets a short number overwrite a longer one completely.
  const std::string padded =
      std::string(static_cast<std::size_t>(width - 1), ' ') + screen::IntToText(n);
  return std::string(screen::RightText(padded, width));
}

class Selector {
 public:
  Selector(core::Program& p, core::PaletteTable& palette, const core::PaletteTable& defaults)
      : m_(p.machine), palette_(palette), defaults_(defaults), entryPalette_(palette) {}

  void Enter();
  // Handles one key; false when it was Esc.
  bool Handle(pc::KeyStroke key);

 private:
  std::int16_t& Entry(std::int16_t i) { return palette_[static_cast<std::size_t>(i)]; }
  void SetRegister(std::int16_t reg, std::int16_t& value) {
    screen::SetPaletteRegister(m_, reg, value);
  }
  void PrintValue(std::int16_t i) {
    screen::PrintAt(m_, RightAligned(Entry(i), 3), RowOf(i), kValueColumn, kWhiteOnBlack);
  }
  // The bar is drawn in colour number i itself, so a new register value recolours it without a
  // redraw.
  void PrintBar(std::int16_t i) {
    screen::PrintAt(m_, kBar, RowOf(i), kBarColumn, screen::MakeAttribute(i, 0));
  }
  void Select();
  void Apply();
  void ResetEntry(const core::PaletteTable& from);
  void ResetAll(const core::PaletteTable& from);
  void Complain();
  bool HandleOrdinary(std::uint8_t ch);
  void HandleExtended(std::uint8_t scan);

  pc::Machine& m_;
  core::PaletteTable& palette_;
  const core::PaletteTable& defaults_;
  // Held by value, unlike the two tables above, so edits to palette_ leave it alone and R and
  // Ctrl-R can bring the starting values back.
  const core::PaletteTable entryPalette_;
  std::int16_t selected_ = 0;
  std::int16_t previous_ = 0;
  // The working value of the selected entry; it may step one outside 0 to 63 until Apply wraps it.
  std::int16_t current_ = 0;
};

void Selector::Enter() {
  screen::SetBlink(m_, 0);
  screen::PrintAt(m_, kTitle, 1, 22, kWhiteOnBlack);
  // The outer box's top and bottom edges overwrite the inner box's corners, which leaves
  // the inner box as two lines between the bars and the values.
  screen::DrawBox(m_, 4, 10, 21, 35, 1, kWhiteOnBlack);
  screen::DrawBox(m_, 4, 3, 21, 41, 1, kWhiteOnBlack);
  for (std::int16_t i = 0; i < kEntries; ++i) {
    // The table entry itself goes in: an EGA leaves -1 in an entry it refuses.
    SetRegister(i, Entry(i));
    screen::PrintAt(m_, RightAligned(i, 2), RowOf(i), kNumberColumn, kWhiteOnBlack);
    PrintBar(i);
    // Printed after the register is written, so that it shows what the call left in the entry.
    PrintValue(i);
  }
  screen::PrintAt(m_, kKeysHelp, 24, 1, kWhiteOnBlack);
  screen::PrintAt(m_, kRestoreHelp, 25, 1, kWhiteOnBlack);
  selected_ = 0;
  Select();
  // Brings an out-of-range value of entry 0 into range at once.
  Apply();
}

void Selector::Select() {
  // The list is a ring: up from entry 0 gives -1 and lands on 15, down from 15 gives 16 and lands
  // on 0.
  if (selected_ < 0) selected_ = kEntries - 1;
  if (selected_ > kEntries - 1) selected_ = 0;
  current_ = Entry(selected_);
  // The old marker is erased before the new one is drawn; in the other order the arrow would
  // vanish whenever both rows are the same, as on the first call.
  screen::PrintAt(m_, kEdge, RowOf(previous_), kMarkerColumn, kWhiteOnBlack);
  screen::PrintAt(m_, kArrow, RowOf(selected_), kMarkerColumn, kWhiteOnBlack);
  previous_ = selected_;
}

void Selector::Apply() {
  // Values wrap as well: right from 63 gives 64 and becomes 0, left from 0 gives -1 and becomes
  // 63.
  if (current_ > kLargestValue) current_ = 0;
  if (current_ < 0) current_ = kLargestValue;
  Entry(selected_) = current_;
  SetRegister(selected_, current_);
  PrintBar(selected_);
  PrintValue(selected_);
}

void Selector::ResetEntry(const core::PaletteTable& from) {
  Entry(selected_) = from[static_cast<std::size_t>(selected_)];
  // Apply works from current_, so without this line it would write the old value back over the
  // restored one.
  current_ = Entry(selected_);
  Apply();
}

// The bars keep their colours' new look through the registers; only the values are
// printed again.
void Selector::ResetAll(const core::PaletteTable& from) {
  for (std::int16_t i = 0; i < kEntries; ++i) {
    Entry(i) = from[static_cast<std::size_t>(i)];
    SetRegister(i, Entry(i));
    PrintValue(i);
  }
  selected_ = 0;
  // Besides moving the arrow, this reloads current_; otherwise the next left or right key would
  // step from a value that is no longer in the table.
  Select();
}

// Its own three tones, unlike the error tones of the other screens.
void Selector::Complain() {
  screen::Tone(m_, 1000, 1);
  screen::Tone(m_, 1600, 1);
  screen::Tone(m_, 1000, 1);
}

bool Selector::Handle(pc::KeyStroke key) {
  // A zero character marks an extended key, known only by its scan code. Esc is an ordinary
  // character, so an extended key can't end the editing.
  if (key.ch != 0) return HandleOrdinary(key.ch);
  HandleExtended(key.scan);
  return true;
}

bool Selector::HandleOrdinary(std::uint8_t ch) {
  switch (ch) {
    case 'R':
    case 'r':
      ResetEntry(entryPalette_);
      break;
    case 'D':
    case 'd':
      ResetEntry(defaults_);
      break;
    case pc::key::kCtrlR:
      ResetAll(entryPalette_);
      break;
    case pc::key::kCtrlD:
      ResetAll(defaults_);
      break;
    case pc::key::kEsc:
      return false;
    default:
      Complain();
      break;
  }
  return true;
}

void Selector::HandleExtended(std::uint8_t scan) {
  switch (scan) {
    case pc::scan::kUp:
      --selected_;
      Select();
      break;
    case pc::scan::kDown:
      ++selected_;
      Select();
      break;
    case pc::scan::kHome:
    case pc::scan::kPgUp:
      selected_ = 0;
      Select();
      break;
    case pc::scan::kEnd:
    case pc::scan::kPgDn:
      selected_ = kEntries - 1;
      Select();
      break;
    case pc::scan::kLeft:
      current_ = static_cast<std::int16_t>(current_ - 1);
      Apply();
      break;
    case pc::scan::kRight:
      current_ = static_cast<std::int16_t>(current_ + 1);
      Apply();
      break;
    default:
      Complain();
      break;
  }
}

pc::KeyStroke NextKey(pc::Machine& m) {
  // Polls until a keystroke is there; the mouse plays no part in this editor.
  for (;;) {
    if (const auto key = m.readKeyNoWait()) return *key;
  }
}

}  // namespace

void PaletteSelector(core::Program& p, core::PaletteTable& palette,
                     const core::PaletteTable& defaults) {
  // Leaves before anything is drawn, with screen and palette untouched.
  if (!screen::HasPaletteRegisters(p.state.monitorType)) return;
  Selector selector(p, palette, defaults);
  selector.Enter();
  while (selector.Handle(NextKey(p.machine))) {
  }
}

void EditPaletteBesidePreview(core::Program& p, std::int16_t clearedRight) {
  core::SaveScreen(p);
  screen::ClearRegion(p.machine, 3, 1, pc::kRows, clearedRight, pc::kBlackOnBlack);
  // The help lines on rows 24 and 25 run to column 79, well past clearedRight, so these rows are
  // cleared at full width.
  screen::ClearRegion(p.machine, 23, 1, pc::kRows, pc::kColumns, pc::kBlackOnBlack);
  PaletteSelector(p, p.state.currentPalette, core::kDefaultPalette);
  core::RestoreScreen(p);
}

}  // namespace zz::palette
