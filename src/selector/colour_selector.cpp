#include "selector/colour_selector.h"

#include <string>
#include <string_view>

#include "core/centred_text.h"
#include "core/palette_and_screen.h"
#include "mouse/input.h"
#include "palette/palette_selector.h"
#include "pc/attributes.h"
#include "pc/keys.h"
#include "screen/devices.h"
#include "screen/text_screen.h"
#include "selector/colour_patch.h"
#include "selector/preview.h"

namespace zz::selector {

namespace {

using pc::kWhiteOnBlack;

// The cursor goes to the element's colours, which Space will put back.
void ArriveAtElement(core::Program& p) {
  core::SelectorState& s = p.state.selector;
  const core::ColourElement& c = core::ElementOf(p.state.currentScheme, s.element);
  s.f = c.fg;
  s.b = c.bg;
  s.entryF = c.fg;
  s.entryB = c.bg;
}

void NextElement(core::Program& p) {
  core::SelectorState& s = p.state.selector;
  s.element = static_cast<std::int16_t>(s.element == core::kElementCount ? 1 : s.element + 1);
  ArriveAtElement(p);
}

void DrawEntryScreen(core::Program& p) {
  pc::Machine& m = p.machine;
  DrawColourPatch(m);
  const std::string title = p.state.configFileName + " Color Selector";
  screen::PrintAt(m, title, 1, core::CentredColumn(title.size()), kWhiteOnBlack);
  if (screen::OffersPaletteSelector(p.state.monitorType)) {
    screen::PrintAt(m, "Press P for palette settings", 23, 2, kWhiteOnBlack);
  }
  // The mouse variant's second line is 80 characters long: its last one would fall
  // beyond the screen's last cell and is not written.
  const auto& help = core::HelpLinesFor(p.state.mousePresent);
  screen::PrintAt(m, help[0], 24, 2, kWhiteOnBlack);
  screen::PrintAt(m, help[1], 25, 2, kWhiteOnBlack);
  screen::PrintAt(m, "Foreground: ", 20, 2, kWhiteOnBlack);
  screen::PrintAt(m, "Background: ", 21, 2, kWhiteOnBlack);
}

void Redraw(core::Program& p) {
  core::SelectorState& s = p.state.selector;
  ShowElementReadout(p.machine, s.element);
  EraseColourCursor(p.machine, s.prevF, s.prevB);
  DrawColourCursor(p.machine, s.f, s.b);
  ShowColourReadouts(p.machine, s.f, s.b);
  DrawPreview(p);
  s.prevF = s.f;
  s.prevB = s.b;
}

// Polls until a key or an extended key arrives; clicks and mouse motion come as keys.
pc::KeyStroke WaitForKey(core::Program& p) {
  for (;;) {
    const pc::KeyStroke key =
        mouse::GetInput(p.mouse, p.state.mousePresent, mouse::kEditorClickKeys, p.state.motion);
    if (!key.none()) return key;
  }
}

// What the input loop does after a key.
enum class After { kWait, kRedraw, kLeave };

After HandleKey(core::Program& p, std::uint8_t key) {
  core::SelectorState& s = p.state.selector;
  switch (key) {
    case pc::key::kEsc:
      return After::kLeave;
    case 'P':
    case 'p':
      if (screen::OffersPaletteSelector(p.state.monitorType)) {
        palette::EditPaletteBesidePreview(p, palette::kColourSelectorClearedRight);
      } else {
        ErrorBeep(p.machine);
      }
      return After::kWait;
    case pc::key::kEnter:
      NextElement(p);
      return After::kRedraw;
    case pc::key::kSpace: {
      core::ColourElement& c = core::ElementOf(p.state.currentScheme, s.element);
      c.fg = s.entryF;
      c.bg = s.entryB;
      NextElement(p);
      return After::kRedraw;
    }
    default:
      return After::kWait;
  }
}

// A cursor move is written into the scheme at once, so the preview shows the candidate.
After HandleCursorKey(core::Program& p, std::int16_t scan) {
  core::SelectorState& s = p.state.selector;
  if (MoveColourCursor(scan, p.state.mousePresent, s.f, s.b) != CursorMove::kMoved) {
    return After::kWait;
  }
  core::ColourElement& c = core::ElementOf(p.state.currentScheme, s.element);
  c.fg = s.f;
  c.bg = s.b;
  return After::kRedraw;
}

// The redraw and the input loop, until Esc.
core::Screen Edit(core::Program& p) {
  for (;;) {
    Redraw(p);
    After after = After::kWait;
    while (after == After::kWait) {
      const pc::KeyStroke key = WaitForKey(p);
      after = key.ch != 0 ? HandleKey(p, key.ch) : HandleCursorKey(p, key.scan);
    }
    if (after == After::kLeave) return core::Screen::kSavePrompt;
  }
}

}  // namespace

core::Screen RunColourSelector(core::Program& p) {
  core::ApplyPalette(p, p.state.currentPalette);
  if (p.state.mousePresent != 0) {
    // One preparing call hides the pointer and confines it round the centre; from then on
    // motion on both axes counts, one cell per arrow key.
    p.state.motion = {mouse::kMotionPrepare, 10, 10};
    mouse::GetInput(p.mouse, p.state.mousePresent, mouse::kEditorClickKeys, p.state.motion);
    p.state.motion.mode = mouse::kMotionBoth;
  }
  p.state.selector.element = 1;
  ArriveAtElement(p);
  DrawEntryScreen(p);
  p.state.selector.prevF = p.state.selector.f;
  p.state.selector.prevB = p.state.selector.b;
  return Edit(p);
}

core::Screen ResumeColourSelector(core::Program& p) {
  return Edit(p);
}

void ErrorBeep(pc::Machine& m) {
  screen::Tone(m, 1200, 1);
  screen::Tone(m, 1600, 1);
  screen::Tone(m, 1200, 1);
}

}  // namespace zz::selector
