#pragma once
// The attributes the program writes by name: the low four bits the foreground, the high
// four the background (with blinking off, bit 7 gives the bright backgrounds 8 to 15).
// Colours of a scheme are made with screen::MakeAttribute; these are the fixed ones.
#include <cstdint>

namespace zz::pc {

inline constexpr std::int16_t kBlackOnBlack = 0x00;     // invisible; the black shadow
inline constexpr std::int16_t kGreyOnBlack = 0x07;      // the display's own after a mode set
inline constexpr std::int16_t kDarkGreyOnBlack = 0x08;  // the grey shadow
inline constexpr std::int16_t kWhiteOnBlack = 0x0F;     // bright white
inline constexpr std::int16_t kBlackOnGrey = 0x70;      // the list menu's cursor line
inline constexpr std::int16_t kBlackOnWhite = 0xF0;     // black on bright white

}  // namespace zz::pc
