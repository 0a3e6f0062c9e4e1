#pragma once
// Colours from the display's palette registers to what a terminal can show: the EGA/VGA
// table of 64 colours, the terminal's 256-colour cube and grey ramp, and the 16 ANSI
// colours (which number red and blue the other way round from the BIOS).
#include <cstdint>

namespace zz::terminal {

// How many colours the terminal shows, best first.
enum class ColourDepth { kTrueColour, k256, k16, k8, kMonochrome };

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A palette register value rgbRGB (bit 5 down to bit 0): the low bits give two thirds of
// full intensity, the high bits one third. Only the low six bits count, as on a VGA.
Rgb EgaColour(std::uint8_t registerValue);

// The nearest colour of the terminal's cube and grey ramp (16 to 255); the first sixteen
// are left out because every terminal theme draws them differently.
std::uint8_t Nearest256(Rgb colour);
// The colour that an index of 16 to 255 stands for.
Rgb Colour256(std::uint8_t index);
// Nearest256 of a palette register's colour, from a table of the 64 colours made once:
// every cell of every frame asks it, and the search above would cost 240 distances each.
std::uint8_t Nearest256OfRegister(std::uint8_t registerValue);

// The nearest of the sixteen standard text colours (BIOS numbering: 1 blue, 4 red,
// 8 and above bright), for terminals without colours of their own choosing.
std::uint8_t NearestTextColour(Rgb colour);
// NearestTextColour of a palette register's colour, from a table made once.
std::uint8_t NearestTextColourOfRegister(std::uint8_t registerValue);
// The ANSI number (0 to 7: 1 red, 4 blue) of a BIOS text colour's hue; brightness is bit 3
// of the BIOS colour and is not part of the result.
std::uint8_t AnsiHue(std::uint8_t biosColour);

}  // namespace zz::terminal
