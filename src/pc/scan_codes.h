#pragma once
// The scan codes the BIOS keyboard gives for the extended keys the program knows.
#include <cstdint>

namespace zz::pc::scan {

inline constexpr std::int16_t kF1 = 59;  // F1 to F10 are 59 to 68
inline constexpr std::int16_t kHome = 71;
inline constexpr std::int16_t kUp = 72;
inline constexpr std::int16_t kPgUp = 73;
inline constexpr std::int16_t kLeft = 75;
inline constexpr std::int16_t kRight = 77;
inline constexpr std::int16_t kEnd = 79;
inline constexpr std::int16_t kDown = 80;
inline constexpr std::int16_t kPgDn = 81;
inline constexpr std::int16_t kInsert = 82;
inline constexpr std::int16_t kDelete = 83;
inline constexpr std::int16_t kCtrlLeft = 115;
inline constexpr std::int16_t kCtrlRight = 116;
inline constexpr std::int16_t kCtrlEnd = 117;
inline constexpr std::int16_t kCtrlPgDn = 118;
inline constexpr std::int16_t kCtrlHome = 119;
inline constexpr std::int16_t kCtrlPgUp = 132;
inline constexpr std::int16_t kF11 = 133;
inline constexpr std::int16_t kF12 = 134;

}  // namespace zz::pc::scan
