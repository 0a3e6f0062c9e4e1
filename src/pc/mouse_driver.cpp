/*
 * Keeps a pointer in virtual screen units between two sides: one feeds in motion and buttons, the
 * other reads or sets the state through registers. Motion is scaled by the mickey ratios with the
 * remainder carried over, and a move, a placement or a new limit ends in clamp.
 */
#include "pc/mouse_driver.h"

#include <algorithm>
#include <utility>

namespace zz::pc {

namespace {
// Text mode reports positions in whole cells.
std::int16_t CellAligned(int units) {
  // Clears the low three bits: 8 - 1 is 7, so 319 becomes 312.
  return static_cast<std::int16_t>(units & ~(MouseDriver::kUnitsPerCell - 1));
}
}  // namespace

// Held buttons survive a reset.
void MouseDriver::reset() {
  x_ = kWidth / 2;
  y_ = kHeight / 2;
  minX_ = 0;
  maxX_ = kWidth - 1;
  minY_ = 0;
  maxY_ = kHeight - 1;
  restX_ = restY_ = 0;
  ratioH_ = kDefaultHorizontalRatio;
  ratioV_ = kDefaultVerticalRatio;
  threshold_ = 64;
  cursorCounter_ = -1;
  releases_ = {};
  lastReleaseX_ = {};
  lastReleaseY_ = {};
  ++placements_;
}

void MouseDriver::clamp() {
  x_ = std::clamp(x_, minX_, maxX_);
  y_ = std::clamp(y_, minY_, maxY_);
}

void MouseDriver::call(MouseRegisters& regs) {
  if (!installed) return;
  ++requests_;
  switch (regs.ax) {
    case mouse_function::kReset:
      reset();
      regs.ax = -1;
      regs.bx = reportedButtons;
      break;
    case mouse_function::kShowPointer:
      // Shows stop at 0 while hides keep counting, so two hides need two shows.
      if (cursorCounter_ < 0) ++cursorCounter_;
      break;
    case mouse_function::kHidePointer:
      --cursorCounter_;
      break;
    case mouse_function::kButtonsAndPosition:
      regs.bx = static_cast<std::int16_t>(buttons_);
      regs.cx = CellAligned(x_);
      regs.dx = CellAligned(y_);
      break;
    case mouse_function::kSetPosition:
      x_ = regs.cx;
      y_ = regs.dx;
      restX_ = restY_ = 0;
      clamp();
      ++placements_;
      break;
    case mouse_function::kReleaseData: {
      const auto button = static_cast<std::size_t>(regs.bx & 1);
      regs.ax = static_cast<std::int16_t>(buttons_);
      // The count is an int but the register holds 16 bits, hence the cap; reading then clears the
      // count.
      regs.bx = static_cast<std::int16_t>(std::min(releases_[button], 32767));
      regs.cx = CellAligned(lastReleaseX_[button]);
      regs.dx = CellAligned(lastReleaseY_[button]);
      releases_[button] = 0;
      break;
    }
    case mouse_function::kHorizontalRange:
      // Either order is accepted; std::clamp needs the lower limit first.
      minX_ = std::min(regs.cx, regs.dx);
      maxX_ = std::max(regs.cx, regs.dx);
      clamp();
      break;
    case mouse_function::kVerticalRange:
      minY_ = std::min(regs.cx, regs.dx);
      maxY_ = std::max(regs.cx, regs.dx);
      clamp();
      break;
    case mouse_function::kTextCursor:
      textCursor_ = {regs.bx, regs.cx, regs.dx};
      break;
    case mouse_function::kMickeyRatio:
      // A zero or negative ratio is ignored, since moveByMickeys divides by it.
      if (regs.cx > 0) ratioH_ = regs.cx;
      if (regs.dx > 0) ratioV_ = regs.dx;
      break;
    case mouse_function::kDoubleSpeed:
      threshold_ = regs.dx;
      break;
    default:
      break;
  }
}

void MouseDriver::moveByMickeys(int dx, int dy) {
  restX_ += dx * kUnitsPerCell;
  restY_ += dy * kUnitsPerCell;
  // With ratio 16, 3 mickeys give 24 / 16 = 1 unit and leave 8 for the next move.
  const int unitsX = restX_ / ratioH_;
  const int unitsY = restY_ / ratioV_;
  restX_ -= unitsX * ratioH_;
  restY_ -= unitsY * ratioV_;
  x_ += unitsX;
  y_ += unitsY;
  clamp();
}

void MouseDriver::moveByCells(int rows, int columns) {
  // One row is 16 mickeys, which is 16 * 8 / 16 = 8 units while the default ratio holds.
  moveByMickeys(columns * kDefaultHorizontalRatio, rows * kDefaultVerticalRatio);
}

void MouseDriver::press(int button) {
  buttons_ |= 1 << (button & 1);
}

void MouseDriver::release(int button) {
  const auto b = static_cast<std::size_t>(button & 1);
  buttons_ &= ~(1 << b);
  ++releases_[b];
  lastReleaseX_[b] = x_;
  lastReleaseY_[b] = y_;
}

}  // namespace zz::pc
