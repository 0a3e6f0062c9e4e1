#include "terminal/input/mouse_feed.h"

namespace zz::terminal {

bool MouseFeed::apply(const MouseReport& report, pc::MouseDriver& driver) {
  bool changed = false;
  int columns = reference_ ? report.column - reference_->column : 0;
  int rows = reference_ ? report.row - reference_->row : 0;
  if (report.action == MouseReport::Action::kWheelUp) --rows;
  if (report.action == MouseReport::Action::kWheelDown) ++rows;
  if (columns != 0 || rows != 0) {
    const int x = driver.x();
    const int y = driver.y();
    driver.moveByMickeys(columns * pc::MouseDriver::kDefaultHorizontalRatio,
                         rows * pc::MouseDriver::kDefaultVerticalRatio);
    changed = driver.x() != x || driver.y() != y;
  }
  reference_ = CellPosition{report.column, report.row};
  const int button = report.button == MouseReport::kLeft    ? 0
                     : report.button == MouseReport::kRight ? 1
                                                            : -1;
  if (button >= 0 && report.action == MouseReport::Action::kPress) {
    driver.press(button);
    changed = true;
  } else if (button >= 0 && report.action == MouseReport::Action::kRelease) {
    // Of both buttons pressed together tmux passes on only the first press and the first
    // release: a button that comes up without having gone down, while the other is down,
    // ends a press of both.
    const int other = 1 - button;
    if (!driver.held(button) && driver.held(other)) driver.release(other);
    driver.release(button);
    changed = true;
  }
  return changed;
}

}  // namespace zz::terminal
