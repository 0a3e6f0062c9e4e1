#pragma once
// Feeds the terminal's mouse reports to the machine's mouse driver. The terminal reports
// which cell the pointer is over; the driver's pointer is hidden and moves by the
// difference between reported cells, as a real mouse moves it by its motion, so the
// program can put the pointer back where it wants it and read the next movement from
// there (it uses the mouse as a roller). Motion goes in as mickeys at the scale of the
// driver's default ratios, so that at those ratios one cell of motion is one cell.
// A placement by the program needs nothing here: the reference is the terminal's cell,
// which placing the driver's pointer does not move, and the driver itself drops the part
// of a motion not yet worth a whole unit when the pointer is placed.
#include <optional>

#include "pc/mouse_driver.h"
#include "terminal/input/input_event.h"

namespace zz::terminal {

class MouseFeed {
 public:
  // Applies one report. Returns whether the driver's state changed. A wheel notch moves
  // the pointer one row up or down, as moving the mouse by a row would. A button released
  // that never went down, while the other is down, releases both: that is all tmux passes
  // on of both buttons pressed together.
  bool apply(const MouseReport& report, pc::MouseDriver& driver);
  // The pointer's cell is unknown (the window changed): its next report moves nothing.
  void forget() { reference_.reset(); }

 private:
  struct CellPosition {
    int column, row;
  };
  // The cell of the last report; motion is measured from it.
  std::optional<CellPosition> reference_;
};

}  // namespace zz::terminal
