#include "selector/preview.h"

#include <array>
#include <string>

#include "screen/text_screen.h"
#include "window/window.h"

namespace zz::selector {

namespace {

using core::Element;

// The element each sample line stands for in QZ's list window.
constexpr std::array<Element, 8> kSampleLineElements = {
    core::kWindowCursorColor, core::kWindowTextColor, core::kWindowTextColor,
    core::kWindowTextColor,   core::kTaggedItemColor, core::kEditFieldColor,
    core::kTaggedCursorColor, core::kWindowTextColor,
};

constexpr std::int16_t kSampleColumn = 56;

struct SampleWindow {
  std::int16_t top, bottom;  // interior rows; every window spans columns 56 to 75
  Element element;
  std::string_view title;
};

// The window is drawn at once with a black shadow; DrawWindow clears the title, explode
// and shadow after use, so the whole request is filled in again for every window.
void DrawSampleWindow(pc::Machine& m, const core::ColourScheme& scheme,
                      const SampleWindow& sample) {
  const core::ColourElement& c = core::ElementOf(scheme, sample.element);
  window::WindowRequest w;
  w.top = sample.top;
  w.left = kSampleColumn;
  w.bottom = sample.bottom;
  w.right = 75;
  w.boxStyle = 1;
  w.fg = c.fg;
  w.bg = c.bg;
  w.explode = 0;
  w.shadow = -1;
  w.titleColour = c.fg;
  w.title = std::string(sample.title);
  window::DrawWindow(m, w);
}

}  // namespace

void DrawPreview(core::Program& p) {
  pc::Machine& m = p.machine;
  const core::ColourScheme& scheme = p.state.currentScheme;
  const auto attribute = [&scheme](Element e) {
    const core::ColourElement& c = core::ElementOf(scheme, e);
    return screen::MakeAttribute(c.fg, c.bg);
  };

  // Only attributes change here: the characters are blanks or the texts drawn below,
  // which are written again at the same places.
  screen::PaintRegion(m, 3, 50, 23, 80, attribute(core::kBackgroundColor));
  screen::PrintAt(m, "Background Colors", 3, 57, attribute(core::kBackgroundColor));
  // Lies in the list window's shadow, which blackens it.
  screen::PrintAt(m, "Made in the Shade", 14, 55, attribute(core::kBackgroundColor));

  DrawSampleWindow(m, scheme, {5, 12, core::kWindowColor, "QZ Window"});
  for (std::size_t i = 0; i < kSampleLineElements.size(); ++i) {
    screen::PrintAt(m, core::kPreviewLines[i], static_cast<std::int16_t>(5 + i), kSampleColumn,
                    attribute(kSampleLineElements[i]));
  }

  DrawSampleWindow(m, scheme, {16, 16, core::kPromptWindowColor, "Prompt Window"});
  screen::PrintAt(m, "Prompt Input Field", 16, kSampleColumn, attribute(core::kPromptEditColor));

  DrawSampleWindow(m, scheme, {20, 20, core::kInfoWindowColor, "Info Window"});
  screen::PrintAt(m, "Informational Text", 20, kSampleColumn, attribute(core::kInfoWindowColor));

  screen::PrintAt(m, "    This is the QZ Help Line   ", 23, 50, attribute(core::kHelpLineColor));
}

}  // namespace zz::selector
