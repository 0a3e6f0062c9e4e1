#pragma once
// A mouse driver with the standard mouse interrupt functions, in the coordinates of the
// 80 x 25 text mode: a virtual screen of 640 x 200 driver units, 8 units per text cell,
// with positions reported in whole cells (multiples of 8).
#include <array>
#include <cstdint>

#include "pc/mouse_functions.h"

namespace zz::pc {

// The four registers of one request: function number in ax on the way in, status in ax
// on the way out, the other registers as each function defines them.
struct MouseRegisters {
  std::int16_t ax = 0;
  std::int16_t bx = 0;
  std::int16_t cx = 0;
  std::int16_t dx = 0;
};

class MouseDriver {
 public:
  static constexpr int kUnitsPerCell = 8;
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 200;
  static constexpr std::int16_t kDefaultHorizontalRatio = 8;
  static constexpr std::int16_t kDefaultVerticalRatio = 16;

  // Whether a driver is installed (a non-null interrupt 33h vector) and the button count
  // its reset reports (a driver may report -1, meaning two buttons).
  bool installed = false;
  std::int16_t reportedButtons = 2;

  // Answers one request, as interrupt 33h would. Without an installed driver the request
  // reaches nothing and the registers stay as they were.
  void call(MouseRegisters& regs);

  // The hardware side, used by whoever feeds the machine (a terminal host, a test script):
  // motion in mickeys, scaled by the mickey ratio and clamped to the limits.
  void moveByMickeys(int dx, int dy);
  // Motion by whole text cells at the default sensitivity's scale: one cell is 8 units.
  void moveByCells(int rows, int columns);
  // A button (0 left, 1 right) goes down or comes up; coming up counts a release.
  void press(int button);
  void release(int button);

  // The state a presenter or a test reads.
  int x() const { return x_; }
  int y() const { return y_; }
  int row() const { return y_ / kUnitsPerCell + 1; }
  int column() const { return x_ / kUnitsPerCell + 1; }
  bool pointerVisible() const { return cursorCounter_ >= 0; }
  std::int16_t horizontalRatio() const { return ratioH_; }
  std::int16_t verticalRatio() const { return ratioV_; }
  std::int16_t doubleSpeedThreshold() const { return threshold_; }
  int releaseCount(int button) const { return releases_.at(static_cast<std::size_t>(button)); }
  bool held(int button) const { return (buttons_ & (1 << (button & 1))) != 0; }
  int minX() const { return minX_; }
  int maxX() const { return maxX_; }
  int minY() const { return minY_; }
  int maxY() const { return maxY_; }
  // Bumped whenever the program sets the pointer position (function 4) or resets the driver.
  std::uint32_t placements() const { return placements_; }
  // Bumped on every request: a host can tell whether the program looked since an event.
  std::uint32_t requests() const { return requests_; }

 private:
  void reset();
  void clamp();

  int x_ = kWidth / 2;
  int y_ = kHeight / 2;
  int minX_ = 0, maxX_ = kWidth - 1, minY_ = 0, maxY_ = kHeight - 1;
  int restX_ = 0, restY_ = 0;  // mickeys not yet worth a whole unit
  std::int16_t ratioH_ = kDefaultHorizontalRatio;
  std::int16_t ratioV_ = kDefaultVerticalRatio;
  std::int16_t threshold_ = 64;
  int cursorCounter_ = -1;
  int buttons_ = 0;
  std::array<int, 2> releases_{};
  std::array<int, 2> lastReleaseX_{};
  std::array<int, 2> lastReleaseY_{};
  std::array<std::int16_t, 3> textCursor_{};
  std::uint32_t placements_ = 0;
  std::uint32_t requests_ = 0;
};

}  // namespace zz::pc
