#pragma once
// The function numbers of the mouse interrupt (33h) that the driver answers, given in ax.
// The buffer functions (9 graphics cursor, 12 event handler, 16 exclusion area, 18 large
// graphics cursor) are not offered by the driver and the program never asks for them, so
// the gateway has no special register handling.
#include <cstdint>

namespace zz::pc::mouse_function {

inline constexpr std::int16_t kReset = 0;
inline constexpr std::int16_t kShowPointer = 1;
inline constexpr std::int16_t kHidePointer = 2;
inline constexpr std::int16_t kButtonsAndPosition = 3;
inline constexpr std::int16_t kSetPosition = 4;
inline constexpr std::int16_t kReleaseData = 6;
inline constexpr std::int16_t kHorizontalRange = 7;
inline constexpr std::int16_t kVerticalRange = 8;
inline constexpr std::int16_t kTextCursor = 10;
inline constexpr std::int16_t kMickeyRatio = 15;
inline constexpr std::int16_t kDoubleSpeed = 19;

}  // namespace zz::pc::mouse_function
