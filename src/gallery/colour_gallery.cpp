#include "gallery/colour_gallery.h"

#include <string>
#include <string_view>

#include "core/palette_and_screen.h"
#include "mouse/input.h"
#include "palette/palette_selector.h"
#include "pc/attributes.h"
#include "pc/keys.h"
#include "screen/strings/text_functions.h"
#include "screen/text_screen.h"
#include "selector/preview.h"

namespace zz::gallery {

namespace {

constexpr std::int16_t kFieldWidth = 25;  // the name field and the key lines with dots
constexpr std::int16_t kFirstKeyRow = 7;  // element i on row i + 6
constexpr std::int16_t kValueColumn = 25;

std::int16_t KeyRow(int element) {
  return static_cast<std::int16_t>(kFirstKeyRow + element - 1);
}

void Print(core::Program& p, std::string_view text, std::int16_t row, std::int16_t column) {
  screen::PrintAt(p.machine, text, row, column, pc::kWhiteOnBlack);
}

// The parts of the screen that stay while the entries change.
void DrawFrame(core::Program& p) {
  screen::ClearRegion(p.machine, 1, 1, pc::kRows, pc::kColumns, pc::kGreyOnBlack);
  Print(p, "QZ Color Gallery", 1, 32);
  Print(p, "Gallery Selection: ", 3, 2);
  Print(p, "Color Assignments: ", 5, 2);
  Print(p, "<Space> to cycle through Gallery Selections", 21, 2);
  Print(p, "<Enter> to select, <Escape> to exit Gallery", 22, 2);
  Print(p, " Press P to select color palette (EGA/VGA)", 23, 2);
  if (p.state.mousePresent != 0) {
    Print(p, "MOUSE OPERATION:   Click Right=Cycle     Click Left=Select    Click Both=Escape", 25,
          2);
  }
  // The values start at column 25 and cover the last dots, so each line shows dots up to
  // column 24.
  for (int i = 1; i <= core::kElementCount; ++i) {
    std::string line(core::ElementKey(i));
    line.resize(kFieldWidth, '.');
    Print(p, line, KeyRow(i), 2);
  }
}

// Makes entry g (0-based) the scheme being edited and shows its name, numbers and preview.
void ShowEntry(core::Program& p, std::size_t g) {
  const core::GalleryEntry entry = core::GalleryEntryAt(p.state, g);
  p.state.currentScheme = entry.scheme;

  std::string name = entry.name;
  name.resize(kFieldWidth, ' ');
  Print(p, name, 3, 21);
  // The trailing blanks wipe out the rest of a longer value of the entry shown before.
  for (int i = 1; i <= core::kElementCount; ++i) {
    const core::ColourElement& e = core::ElementOf(entry.scheme, i);
    Print(p, screen::IntToText(e.fg) + "," + screen::IntToText(e.bg) + "   ", KeyRow(i),
          kValueColumn);
  }
  selector::DrawPreview(p);
}

// Polls until an ordinary key comes; extended keys, and the arrows that mouse motion
// gives once the colour selector has prepared the mouse, are dropped.
std::uint8_t WaitOrdinaryKey(core::Program& p) {
  for (;;) {
    const pc::KeyStroke key =
        mouse::GetInput(p.mouse, p.state.mousePresent, mouse::kEditorClickKeys, p.state.motion);
    if (key.ch != 0) return key.ch;
  }
}

}  // namespace

core::Screen RunColourGallery(core::Program& p) {
  core::State& s = p.state;
  core::ApplyPalette(p, s.currentPalette);
  DrawFrame(p);

  // Entry 0 is the configuration in use, shown in its own palette; the predefined schemes
  // are shown in the default palette.
  std::size_t g = 0;
  ShowEntry(p, g);
  for (;;) {
    switch (WaitOrdinaryKey(p)) {
      case pc::key::kSpace:
        g = (g + 1) % core::kGallerySize;
        if (g > 0) {
          core::ApplyDefaultPalette(p);
        } else {
          core::ApplyPalette(p, s.currentPalette);
        }
        ShowEntry(p, g);
        break;
      case pc::key::kEnter:
        s.currentPalette = core::kDefaultPalette;
        return core::Screen::kColourSelector;
      case pc::key::kEsc:
        s.currentScheme = s.loadedScheme;
        return core::Screen::kMainMenu;
      case 'P':
      case 'p':
        palette::EditPaletteBesidePreview(p, palette::kGalleryClearedRight);
        break;
      default:
        break;
    }
  }
}

}  // namespace zz::gallery
