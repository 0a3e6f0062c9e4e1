/*
 * Turns absolute cell reports into relative motion and button calls on the mouse driver, carrying
 * the last reported cell from call to call.
 */
#include "terminal/mouse_feed.h"

namespace zz::terminal {

bool MouseFeed::apply(const MouseReport& report, pc::MouseDriver& driver) {
  bool changed = false;
  // With no earlier cell, a report moves nothing but still sets the reference and passes on its
  // button.
  if (reference_) {
    const int columns = report.column - reference_->column;
    const int rows = report.row - reference_->row;
    if (columns != 0 || rows != 0) {
      const int x = driver.x();
      const int y = driver.y();
      driver.moveByMickeys(columns * pc::MouseDriver::kDefaultHorizontalRatio,
                           rows * pc::MouseDriver::kDefaultVerticalRatio);
      // Mickeys that leave the driver's position as it was do not count as a change.
      changed = driver.x() != x || driver.y() != y;
    }
  }
  reference_ = CellPosition{report.column, report.row};
  const int button = report.button == MouseReport::kLeft    ? 0
                     : report.button == MouseReport::kRight ? 1
                                                            : -1;
  // The motion went in first, so the press comes after the pointer's move.
  if (button >= 0 && report.action == MouseReport::Action::kPress) {
    driver.press(button);
    changed = true;
  } else if (button >= 0 && report.action == MouseReport::Action::kRelease) {
    driver.release(button);
    changed = true;
  }
  return changed;
}

}  // namespace zz::terminal
