/*
 * Turns palette register values into RGB and matches RGB against a fixed set of candidates by
 * squared distance, in a plain linear search. The two register lookups run their search over the
 * 64 register colours on first use and afterwards only index the stored results.
 */
#include "terminal/output/colour.h"

#include <array>

#include "pc/video.h"

namespace zz::terminal {

namespace {

constexpr std::array<std::uint8_t, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

// The bytes promote to int, so differences may be negative; the largest sum, 3 * 255 * 255 =
// 195075, fits easily.
int DistanceSquared(Rgb a, Rgb b) {
  const int dr = a.r - b.r;
  const int dg = a.g - b.g;
  const int db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

constexpr std::uint8_t kRegisterBits = 0x3F;  // a register's colour is its low six bits
constexpr std::size_t kEgaColours = 64;

// A function of the 64 colours, worked out once for each.
template <std::uint8_t (*Nearest)(Rgb)>
std::uint8_t OfRegister(std::uint8_t registerValue) {
  // Each search passed as Nearest gets its own table, filled on the first call.
  static const std::array<std::uint8_t, kEgaColours> kTable = [] {
    std::array<std::uint8_t, kEgaColours> table{};
    for (std::size_t v = 0; v < kEgaColours; ++v) {
      table[v] = Nearest(EgaColour(static_cast<std::uint8_t>(v)));
    }
    return table;
  }();
  return kTable[registerValue & kRegisterBits];
}

}  // namespace

Rgb EgaColour(std::uint8_t registerValue) {
  // Both bits together give 0xAA + 0x55 = 0xFF, so no sum overflows. Register 0x14 has bits 2 and
  // 4 set: red 0xAA, green 0x55, blue 0.
  auto level = [registerValue](int twoThirdsBit, int oneThirdBit) {
    return static_cast<std::uint8_t>(((registerValue >> twoThirdsBit) & 1) * 0xAA +
                                     ((registerValue >> oneThirdBit) & 1) * 0x55);
  };
  return {level(2, 5), level(1, 4), level(0, 3)};
}

Rgb Colour256(std::uint8_t index) {
  if (index >= 232) {
    const auto grey = static_cast<std::uint8_t>(8 + 10 * (index - 232));
    return {grey, grey, grey};
  }
  // Indices below 16 fall to the cube's black. Index 110 gives 94, whose base-6 digits 2, 3, 4
  // pick 135, 175, 215.
  const int cube = index < 16 ? 0 : index - 16;
  return {kCubeLevels[static_cast<std::size_t>(cube / 36)],
          kCubeLevels[static_cast<std::size_t>(cube / 6 % 6)],
          kCubeLevels[static_cast<std::size_t>(cube % 6)]};
}

std::uint8_t Nearest256(Rgb colour) {
  std::uint8_t best = 16;
  int bestDistance = DistanceSquared(colour, Colour256(best));
  // An int counter, since a byte would wrap from 255 to 0 and never end the loop.
  for (int i = 17; i < 256; ++i) {
    const auto index = static_cast<std::uint8_t>(i);
    const int d = DistanceSquared(colour, Colour256(index));
    if (d < bestDistance) {
      best = index;
      bestDistance = d;
    }
  }
  return best;
}

std::uint8_t NearestTextColour(Rgb colour) {
  std::uint8_t best = 0;
  int bestDistance = DistanceSquared(colour, EgaColour(pc::kStandardPalette[0]));
  for (std::uint8_t i = 1; i < 16; ++i) {
    const int d = DistanceSquared(colour, EgaColour(pc::kStandardPalette[i]));
    // On a tie the lower number stays.
    if (d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

std::uint8_t Nearest256OfRegister(std::uint8_t registerValue) {
  return OfRegister<Nearest256>(registerValue);
}

std::uint8_t NearestTextColourOfRegister(std::uint8_t registerValue) {
  return OfRegister<NearestTextColour>(registerValue);
}

std::uint8_t AnsiHue(std::uint8_t biosColour) {
  // Bits 0 and 2 change places and bit 1 stays: 6 becomes 3, and 12 becomes 1.
  return static_cast<std::uint8_t>(((biosColour & 1) << 2) | (biosColour & 2) |
                                   ((biosColour & 4) >> 2));
}

}  // namespace zz::terminal
