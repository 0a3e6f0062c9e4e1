#include "terminal/output/cell_look.h"

#include <algorithm>

#include "terminal/cp437/cp437.h"
#include "terminal/output/cursor_moves.h"
#include "terminal/output/palette_codes.h"

namespace zz::terminal {

namespace {

PenColour Indexed(std::uint8_t index) {
  return {PenColour::Kind::kIndexed, index, {}};
}

// A text colour 0 to 15 as the terminal shows it at the given depth.
PenColour TerminalColour(std::uint8_t textColour, const pc::Video& video, const LookRules& rules) {
  if (rules.terminalPalette) return Indexed(TerminalColourOf(textColour));
  const ColourDepth depth = rules.depth;
  const Rgb rgb = EgaColour(video.palette[textColour]);
  switch (depth) {
    case ColourDepth::kTrueColour:
      return {PenColour::Kind::kRgb, 0, rgb};
    case ColourDepth::k256:
      return Indexed(Nearest256(rgb));
    case ColourDepth::k16:
    case ColourDepth::k8:
    case ColourDepth::kMonochrome: {
      const std::uint8_t bios = NearestTextColour(rgb);
      return Indexed(static_cast<std::uint8_t>(AnsiHue(bios) + (bios & 8)));
    }
  }
  return {};
}

int Lightness(Rgb c) {
  return 2 * c.r + 5 * c.g + c.b;
}

// Without colours: dark ink on a light ground becomes reverse video, bright ink bold, and
// ink the colour of its ground stays invisible.
void MonochromeLook(CellLook& look, Rgb ink, Rgb ground) {
  if (ink == ground) {
    look.glyph = U' ';
    look.alternate = false;
  }
  if (Lightness(ground) > Lightness(ink)) {
    look.pen.reverse = true;
  } else {
    look.pen.bold = std::max({ink.r, ink.g, ink.b}) == 0xFF;
  }
}

void AppendColour(std::string& out, const PenColour& c, bool background, ColourDepth depth) {
  out.push_back(';');
  switch (c.kind) {
    case PenColour::Kind::kDefault:
      AppendDecimal(out, background ? 49 : 39);
      return;
    case PenColour::Kind::kRgb:
      out += background ? "48;2;" : "38;2;";
      AppendDecimal(out, c.rgb.r);
      out.push_back(';');
      AppendDecimal(out, c.rgb.g);
      out.push_back(';');
      AppendDecimal(out, c.rgb.b);
      return;
    case PenColour::Kind::kIndexed:
      if (c.index >= 16) {
        out += background ? "48;5;" : "38;5;";
        AppendDecimal(out, c.index);
      } else if (c.index >= 8 && depth != ColourDepth::k8) {
        AppendDecimal(out, (background ? 100 : 90) + c.index - 8);
      } else {
        AppendDecimal(out, (background ? 40 : 30) + (c.index & 7));
      }
      return;
  }
}

// On an 8-colour terminal a bright foreground shows as bold.
bool ShowsBold(const Pen& p, ColourDepth depth) {
  return p.bold || (depth == ColourDepth::k8 && p.fg.kind == PenColour::Kind::kIndexed &&
                    p.fg.index >= 8 && p.fg.index < 16);
}

}  // namespace

CellLook LookOf(pc::Cell cell, const pc::Video& video, const LookRules& rules) {
  CellLook look;
  const Glyph& glyph = rules.glyphs->of(cell.ch);
  look.glyph = glyph.code;
  look.alternate = glyph.alternate;
  const bool blinkBit = (cell.attr & 0x80) != 0;
  const auto fg = static_cast<std::uint8_t>(cell.attr & 15);
  auto bg = static_cast<std::uint8_t>((cell.attr >> 4) & (video.blink ? 7 : 15));
  // A full block drawn as a blank shows its ink as the ground.
  if (glyph.inkBlank) bg = fg;
  look.pen.blink = video.blink && blinkBit;
  if (rules.depth == ColourDepth::kMonochrome) {
    const Rgb ink = EgaColour(video.palette[fg]);
    if (glyph.inkBlank) {
      look.pen.reverse = Lightness(ink) > 0;
    } else {
      MonochromeLook(look, ink, EgaColour(video.palette[bg]));
    }
    return look;
  }
  look.pen.fg = TerminalColour(fg, video, rules);
  look.pen.bg = TerminalColour(bg, video, rules);
  if (rules.blinkLightsBackground && look.pen.bg.kind == PenColour::Kind::kIndexed &&
      look.pen.bg.index >= 8 && look.pen.bg.index < 16) {
    look.pen.bg.index = static_cast<std::uint8_t>(look.pen.bg.index - 8);
    look.pen.blink = true;
  }
  return look;
}

void AppendPenChange(std::string& out, const Pen& from, const Pen& to, ColourDepth depth) {
  if (from == to) return;
  const bool fromBold = ShowsBold(from, depth);
  const bool toBold = ShowsBold(to, depth);
  const bool reset = (fromBold && !toBold) || (from.underline && !to.underline) ||
                     (from.reverse && !to.reverse) || (from.blink && !to.blink);
  const Pen base = reset ? Pen{} : from;
  // The parameters go straight into the output, each after a ';'; the first ';' is taken
  // out again at the end, and nothing stays when no parameter was needed.
  const std::size_t start = out.size();
  out += "\x1b[";
  if (reset) out += ";0";
  if (toBold && !ShowsBold(base, depth)) out += ";1";
  if (to.underline && !base.underline) out += ";4";
  if (to.blink && !base.blink) out += ";5";
  if (to.reverse && !base.reverse) out += ";7";
  // Bold changes how some terminals draw the dark colours, so an 8-colour foreground is
  // sent again whenever boldness changed.
  if (to.fg != base.fg || (depth == ColourDepth::k8 && fromBold != toBold))
    AppendColour(out, to.fg, false, depth);
  if (to.bg != base.bg) AppendColour(out, to.bg, true, depth);
  if (out.size() == start + 2) {
    out.resize(start);
    return;
  }
  out.erase(start + 2, 1);
  out.push_back('m');
}

}  // namespace zz::terminal
