#pragma once
// The configuration file QZ<n>.CFG that QZ reads: eleven element lines (key padded with
// blanks to 25 characters, then foreground "," background) and a COLOR_PALETTE line,
// every line ended by carriage return and line feed. Its format both ways over bytes held
// in memory: no file, no machine.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/config/colour_scheme.h"

namespace zz::core {

inline constexpr int kElementLineWidth = 25;
inline constexpr std::int16_t kReadBufferLength = 100;

// "QZ" + number + ".CFG"
std::string ConfigFileNameFor(char configNumber);
// One element line, line end included.
std::string ElementLine(int element, const ColourElement& colours);
// The element lines of elements 1 to 11: what a file created because it was missing holds.
std::string ElementLines(const ColourScheme& scheme);
// The palette line, line end included.
std::string PaletteLine(const PaletteTable& palette);
// What a save writes: the element lines, then the palette line.
std::string ConfigurationText(const ColourScheme& scheme, const PaletteTable& palette);

// What one line of the file (as read, without its line end) does: a palette line sets all
// sixteen palette entries; an element line sets its element's foreground, then its
// background, and a bad value abandons the rest of the line with what came before it kept;
// any other line is ignored. Letters count regardless of case. True when the line set an
// element's background above 7, which needs attribute bit 7 as a bright-background bit.
bool ApplyConfigurationLine(std::string line, ColourScheme& scheme, PaletteTable& palette);

struct ConfigurationParse {
  // The reading stopped at a line of kReadBufferLength characters or more, which it left
  // unapplied with everything after it; otherwise it read to the end.
  bool lineTooLong = false;
  // A line set an element's background above 7.
  bool brightBackground = false;
};
// The whole text of a configuration file read over `scheme` and `palette`, line by line as
// the file services' ReadLine with a buffer of kReadBufferLength takes lines from a file.
ConfigurationParse ParseConfiguration(std::string_view text, ColourScheme& scheme,
                                      PaletteTable& palette);

}  // namespace zz::core
