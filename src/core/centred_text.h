#pragma once
// Screen texts centred on the 80-column screen.
#include <cstddef>
#include <cstdint>

#include "pc/cells.h"

namespace zz::core {

// The column of a centred text: 40 - length / 2, to the nearest whole number, a tie going
// to the even number.
constexpr std::int16_t CentredColumn(std::size_t length) {
  const int twice = pc::kColumns - static_cast<int>(length);
  int column = twice / 2;
  if (twice % 2 != 0 && column % 2 != 0) ++column;
  return static_cast<std::int16_t>(column);
}

static_assert(CentredColumn(29) == 26 && CentredColumn(27) == 26 && CentredColumn(33) == 24 &&
              CentredColumn(38) == 21 && CentredColumn(22) == 29);

}  // namespace zz::core
