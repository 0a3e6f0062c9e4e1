// Feeds arbitrary bytes to the configuration reader as the text of a configuration file,
// parsed in memory, and checks what must hold whatever the file holds: the reader never
// crashes, keeps every colour in 0 to 15, gives the same result when it reads the text a
// second time, and reads back exactly what a save of that result writes (a palette line
// too long for the reader aside, which leaves the palette it started from), telling a
// bright background exactly where the saved colours have one.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/config/configuration_format.h"
#include "core/tables.h"

namespace {

using zz::core::ColourElement;
using zz::core::ColourScheme;
using zz::core::PaletteTable;

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "configuration reader: %s\n", what);
  std::abort();
}

bool AllColoursValid(const ColourScheme& scheme) {
  return std::all_of(scheme.begin(), scheme.end(), [](const ColourElement& e) {
    return e.fg >= 0 && e.fg <= 15 && e.bg >= 0 && e.bg <= 15;
  });
}

bool AnyBrightBackground(const ColourScheme& scheme) {
  return std::any_of(scheme.begin(), scheme.end(), [](const ColourElement& e) { return e.bg > 7; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  // A valid start that differs from the defaults, so that what the file leaves alone shows.
  ColourScheme scheme = zz::core::BuiltInGallery()[2].scheme;
  PaletteTable palette = zz::core::kDefaultPalette;
  const zz::core::ConfigurationParse first = zz::core::ParseConfiguration(input, scheme, palette);
  Require(AllColoursValid(scheme), "a colour outside 0 to 15 was stored");

  // The text's lines overwrite what they set and leave the rest, so a second reading over
  // the first one's result changes nothing.
  ColourScheme again = scheme;
  PaletteTable againPalette = palette;
  const zz::core::ConfigurationParse second =
      zz::core::ParseConfiguration(input, again, againPalette);
  Require(again == scheme, "a second reading changed the colours");
  Require(againPalette == palette, "a second reading changed the palette");
  Require(
      second.lineTooLong == first.lineTooLong && second.brightBackground == first.brightBackground,
      "a second reading ended differently");

  // What a save writes reads back as the same colours and palette from any start.
  const std::string saved = zz::core::ConfigurationText(scheme, palette);
  ColourScheme readScheme = zz::core::BuiltInGallery()[3].scheme;
  PaletteTable readPalette = zz::core::kDefaultPalette;
  const zz::core::ConfigurationParse read =
      zz::core::ParseConfiguration(saved, readScheme, readPalette);
  Require(readScheme == scheme, "saved colours read back differently");
  Require(read.brightBackground == AnyBrightBackground(scheme),
          "a saved bright background was told wrongly");
  // The palette line comes last. The reader takes lines of fewer than 100 characters and
  // stops at a longer one, which a palette of values far outside 0 to 63 can make: then
  // the palette read back is the one it started from, as after a file without a palette
  // line.
  const bool readable = zz::core::PaletteLine(palette).size() - 2 < zz::core::kReadBufferLength;
  Require(read.lineTooLong == !readable, "a saved palette line was taken for too long, or not");
  Require(readPalette == (readable ? palette : zz::core::kDefaultPalette),
          "a saved palette read back differently");
  return 0;
}
