/*
 * Converts colour schemes and palettes to configuration text and back, wholly in memory. Writing
 * builds the text line by line from the tables; reading takes one line at a time, upper-cases it
 * and hands it to the palette or the element parser, which change the caller's tables directly.
 * Values not mentioned in the text therefore keep what the caller put there.
 */
#include "core/config/configuration_format.h"

#include <algorithm>

#include "dosfile/line_split.h"
#include "screen/strings/text_functions.h"

namespace zz::core {

namespace {

using screen::FieldText;
using screen::LeftText;
using screen::RightText;
using screen::TextLength;
using screen::TextToInt;
using screen::TrimText;

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kPaletteKey = "COLOR_PALETTE";

// Reads field n of a value list; false when it is empty or missing, or not a colour.
bool ReadColour(std::string_view rest, std::int16_t n, std::int16_t& colour) {
  std::int16_t start = 0;
  std::int16_t length = 0;
  screen::FindField(rest, ",", n, start, length);
  if (length <= 0) return false;
  const std::int16_t v = TextToInt(screen::MidText(rest, start, length));
  // The check comes before the assignment, so a refused value such as 16 leaves the old colour
  // standing.
  if (v < 0 || v > 15) return false;
  colour = v;
  return true;
}

void ApplyPaletteLine(std::string_view line, PaletteTable& palette) {
  // The key takes 13 characters, so a line of 50 leaves its last 37 for the value list.
  const std::string_view rest = TrimText(RightText(
      line,
      static_cast<std::int16_t>(TextLength(line) - static_cast<std::int16_t>(kPaletteKey.size()))));
  for (std::int16_t i = 1; i <= 16; ++i) {
    // Palette values go up to 63, so they are not read through ReadColour(), which refuses
    // anything above 15.
    palette[static_cast<std::size_t>(i - 1)] = TextToInt(FieldText(rest, ",", i));
  }
}

// An element line sets its element's foreground, then its background; a bad value
// abandons the rest of the line with what came before it kept.
bool ApplyElementLine(std::string_view line, ColourScheme& scheme) {
  for (int element = 1; element <= kElementCount; ++element) {
    const std::string_view key = ElementKey(element);
    const auto keyLength = static_cast<std::int16_t>(key.size());
    if (LeftText(line, keyLength) != key) continue;
    const std::string_view rest =
        TrimText(RightText(line, static_cast<std::int16_t>(TextLength(line) - keyLength)));
    ColourElement& colours = ElementOf(scheme, element);
    // The reference writes straight into the scheme: with "3,99" the foreground becomes 3, the
    // background stays as it was and the result is false.
    if (!ReadColour(rest, 1, colours.fg)) return false;
    if (!ReadColour(rest, 2, colours.bg)) return false;
    return colours.bg > 7;  // no key is a prefix of another
  }
  return false;
}

}  // namespace

std::string ConfigFileNameFor(char configNumber) {
  std::string name = "QZ";
  name += configNumber;
  name += ".CFG";
  return name;
}

std::string ElementLine(int element, const ColourElement& colours) {
  std::string padded(ElementKey(element));
  // Adding the full width and then cutting gives exactly 25 characters for any key:
  // BACKGROUND_COLOR grows from 16 to 41 and is cut back to 25.
  padded.append(kElementLineWidth, ' ');
  std::string line(LeftText(padded, kElementLineWidth));
  line += screen::IntToText(colours.fg);
  line += ',';
  line += screen::IntToText(colours.bg);
  line += kLineEnd;
  return line;
}

std::string ElementLines(const ColourScheme& scheme) {
  std::string text;
  for (int element = 1; element <= kElementCount; ++element) {
    text += ElementLine(element, ElementOf(scheme, element));
  }
  return text;
}

std::string PaletteLine(const PaletteTable& palette) {
  std::string line(kPaletteKey);
  line += ' ';
  for (std::int16_t value : palette) {
    line += screen::IntToText(value);
    line += ',';
  }
  line.pop_back();  // the comma after the last value
  line += kLineEnd;
  return line;
}

std::string ConfigurationText(const ColourScheme& scheme, const PaletteTable& palette) {
  std::string text = ElementLines(scheme);
  text += PaletteLine(palette);
  return text;
}

bool ApplyConfigurationLine(std::string line, ColourScheme& scheme, PaletteTable& palette) {
  // The keys are stored in capitals and compared exactly, so this must precede both comparisons.
  screen::UpperCaseText(line);
  if (LeftText(line, static_cast<std::int16_t>(kPaletteKey.size())) == kPaletteKey) {
    ApplyPaletteLine(line, palette);
    return false;
  }
  return ApplyElementLine(line, scheme);
}

ConfigurationParse ParseConfiguration(std::string_view text, ColourScheme& scheme,
                                      PaletteTable& palette) {
  constexpr auto kBuffer = static_cast<std::size_t>(kReadBufferLength);
  ConfigurationParse parse;
  while (!text.empty()) {
    const dosfile::LineTaken line = dosfile::TakeLine(text.substr(0, kBuffer), kBuffer);
    if (line.filled) {
      parse.lineTooLong = true;
      break;
    }
    // The flag is never cleared again: a background of 12 still counts when a later line sets the
    // same element to 3.
    if (ApplyConfigurationLine(std::string(line.text), scheme, palette)) {
      parse.brightBackground = true;
    }
    // remove_prefix() is undefined beyond the end of the view, hence the limit.
    text.remove_prefix(std::min(line.consumed, text.size()));
  }
  return parse;
}

}  // namespace zz::core
