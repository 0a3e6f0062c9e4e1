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
  const std::uint8_t value = video.palette[textColour];
  switch (depth) {
    case ColourDepth::kTrueColour:
      return {PenColour::Kind::kRgb, 0, EgaColour(value)};
    case ColourDepth::k256:
      return Indexed(Nearest256OfRegister(value));
    case ColourDepth::k16:
    case ColourDepth::k8:
    case ColourDepth::kMonochrome: {
      const std::uint8_t bios = NearestTextColourOfRegister(value);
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

bool IsBrightInk(const PenColour& c) {
  return c.kind == PenColour::Kind::kIndexed && c.index >= 8 && c.index < 16;
}

// Whether the terminal's pen is bold: on an 8-colour terminal and where bright ink is bold
// a bright foreground is.
bool ShowsBold(const Pen& p, const LookRules& rules) {
  return p.bold || ((rules.depth == ColourDepth::k8 || rules.brightInkIsBold) && IsBrightInk(p.fg));
}

// Whether ink `to` needs its colour sent where bright ink is bold: the hue is what the
// colour sets, the brightness is bold's.
bool HueDiffers(const PenColour& from, const PenColour& to) {
  const bool sixteen = to.kind == PenColour::Kind::kIndexed && to.index < 16;
  if (!sixteen) return from != to;
  return from.kind != PenColour::Kind::kIndexed || from.index >= 16 ||
         (from.index & 7) != (to.index & 7);
}

// How the attributes that go off are turned off: not at all (none does), by a reset, or
// (bold alone, where bright ink is bold) by SGR 22.
enum class TurnOff { kNothing, kReset, kBold };

void AppendChange(std::string& out, const Pen& from, const Pen& to, const LookRules& rules,
                  TurnOff off) {
  const ColourDepth depth = rules.depth;
  const Pen base = off == TurnOff::kReset ? Pen{} : from;
  // What the terminal's pen is in bold once the attributes are off.
  const bool baseBold = off == TurnOff::kNothing && ShowsBold(from, rules);
  const bool toBold = ShowsBold(to, rules);
  // Where bright ink is bold, SGR 90 to 97 turn bold on with the colour.
  const bool brightInkSetsBold =
      rules.brightInkIsBold && IsBrightInk(to.fg) && HueDiffers(base.fg, to.fg);
  // The parameters go straight into the output, each after a ';'; the first ';' is taken
  // out again at the end, and nothing stays when no parameter was needed.
  const std::size_t start = out.size();
  out += "\x1b[";
  if (off == TurnOff::kReset) out += ";0";
  if (off == TurnOff::kBold) out += ";22";
  if (toBold && !baseBold && !brightInkSetsBold) out += ";1";
  if (to.underline && !base.underline) out += ";4";
  if (to.blink && !base.blink) out += ";5";
  if (to.reverse && !base.reverse) out += ";7";
  if (rules.brightInkIsBold) {
    if (HueDiffers(base.fg, to.fg)) AppendColour(out, to.fg, false, depth);
  } else if (to.fg != base.fg || (depth == ColourDepth::k8 && ShowsBold(from, rules) != toBold)) {
    // Bold changes how some terminals draw the dark colours, so an 8-colour foreground is
    // sent again whenever boldness changed.
    AppendColour(out, to.fg, false, depth);
  }
  if (to.bg != base.bg) AppendColour(out, to.bg, true, depth);
  if (out.size() == start + 2) {
    out.resize(start);
    return;
  }
  out.erase(start + 2, 1);
  out.push_back('m');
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
  // Eight colours show a bright ground as its dark form and a bright ink as its dark form
  // in bold: the pen says so, so that pens that look the same are the same.
  if (rules.depth == ColourDepth::k8 && !rules.terminalPalette) {
    if (look.pen.fg.index >= 8) {
      look.pen.fg.index = static_cast<std::uint8_t>(look.pen.fg.index - 8);
      look.pen.bold = true;
    }
    look.pen.bg.index = static_cast<std::uint8_t>(look.pen.bg.index & 7);
  }
  return look;
}

void AppendPenChange(std::string& out, const Pen& from, const Pen& to, const LookRules& rules) {
  if (from == to) return;
  const bool boldOff = ShowsBold(from, rules) && !ShowsBold(to, rules);
  const bool otherOff = (from.underline && !to.underline) || (from.reverse && !to.reverse) ||
                        (from.blink && !to.blink);
  if (otherOff) {
    AppendChange(out, from, to, rules, TurnOff::kReset);
    return;
  }
  if (!boldOff) {
    AppendChange(out, from, to, rules, TurnOff::kNothing);
    return;
  }
  // Bold alone goes off: SGR 22, which keeps the colours, or a reset where that comes out
  // shorter.
  const std::size_t start = out.size();
  AppendChange(out, from, to, rules, TurnOff::kBold);
  std::string reset;
  AppendChange(reset, from, to, rules, TurnOff::kReset);
  if (reset.size() < out.size() - start) {
    out.resize(start);
    out += reset;
  }
}

}  // namespace zz::terminal
