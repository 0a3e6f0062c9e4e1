// The configuration format over bytes, alone: this program links the configuration's room
// and what lies below it, and nothing of the run state.
#include "core/config/configuration_format.h"

#include <gtest/gtest.h>

#include <string>

namespace zz::core {
namespace {

// Every element a different valid pair, so that a line given to the wrong element shows.
ColourScheme DistinctScheme() {
  ColourScheme scheme;
  for (int e = 1; e <= kElementCount; ++e) {
    ElementOf(scheme, e) = {static_cast<std::int16_t>(e), static_cast<std::int16_t>(15 - e)};
  }
  return scheme;
}

TEST(ConfigurationFormat, WhatASaveWritesReadsBackWhole) {
  const ColourScheme saved = DistinctScheme();
  const PaletteTable palette = {-1, 63, 64, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 32767};
  const std::string text = ConfigurationText(saved, palette);
  EXPECT_EQ(text, ElementLines(saved) + PaletteLine(palette));

  ColourScheme scheme{};
  PaletteTable read{};
  const ConfigurationParse parse = ParseConfiguration(text, scheme, read);
  EXPECT_EQ(scheme, saved);
  EXPECT_EQ(read, palette);
  EXPECT_FALSE(parse.lineTooLong);
  EXPECT_TRUE(parse.brightBackground) << "elements 1 to 7 have backgrounds above 7";

  // A palette line of 100 characters or more stops the reading there, unapplied.
  PaletteTable wide;
  wide.fill(-32768);
  PaletteTable untouched{};
  scheme = {};
  EXPECT_TRUE(ParseConfiguration(ConfigurationText(saved, wide), scheme, untouched).lineTooLong);
  EXPECT_EQ(scheme, saved);
  EXPECT_EQ(untouched, PaletteTable{});
}

TEST(ConfigurationFormat, BrightBackgroundIsToldWhereALineSetsOne) {
  struct Case {
    const char* name;
    std::string text;
    bool bright;
  };
  const Case cases[] = {
      {"background 8", "BACKGROUND_COLOR 1,8\r\n", true},
      {"background 7", "BACKGROUND_COLOR 1,7\r\n", false},
      {"set and taken back by a later line", "WINDOW_COLOR 1,9\r\nWINDOW_COLOR 1,2\r\n", true},
      {"a background out of range sets nothing", "WINDOW_COLOR 1,16\r\n", false},
      {"a foreground alone", "WINDOW_COLOR 12\r\n", false},
      {"a palette line", "COLOR_PALETTE 9,9,9\r\n", false},
      {"in the line that is too long", "WINDOW_COLOR 1,9" + std::string(90, ' ') + "\r\n", false},
  };
  for (const Case& c : cases) {
    ColourScheme scheme{};
    PaletteTable palette{};
    EXPECT_EQ(ParseConfiguration(c.text, scheme, palette).brightBackground, c.bright) << c.name;
  }
}

}  // namespace
}  // namespace zz::core
