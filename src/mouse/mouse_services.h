#pragma once
// The program's only road to the mouse driver: small operations that speak in 1-based
// text cells (8 driver units per cell), and one combined poll of keyboard and buttons.
// Callers test MousePresent before using anything but the reset.
#include <cstdint>

#include "pc/machine.h"

namespace zz::mouse {

// driver coordinate = (cell - 1) x 8
std::int16_t CellToPixel(std::int16_t cell);
// cell = coordinate / 8 + 1, to the nearest whole number, a tie to the even one
std::int16_t PixelToCell(std::int16_t coordinate);

class MouseServices {
 public:
  explicit MouseServices(pc::Machine& machine) : machine_(&machine) {}

  pc::Machine& machine() { return *machine_; }
  // Whether a reset found a driver installed; only decides whether the installation test
  // is made again.
  bool driverChecked() const { return driverChecked_; }

  // One request to the driver: the four registers from fn, b, c, d, and back. A reset
  // without a driver installed is not passed on: fn := 0, b := -1. Returns 0.
  std::int16_t MouseCall(std::int16_t& fn, std::int16_t& b, std::int16_t& c, std::int16_t& d);

  void MouseReset(std::int16_t& buttons);
  void MouseReleaseCounts(std::int16_t& left, std::int16_t& right);
  void PollKeyOrClick(std::int16_t mousePresent, std::int16_t& key, std::int16_t& scan,
                      std::int16_t& leftReleases, std::int16_t& rightReleases);
  void WaitKeyOrClick(std::int16_t mousePresent, std::int16_t& key, std::int16_t& scan,
                      std::int16_t& leftReleases, std::int16_t& rightReleases);
  void MouseGetPosition(std::int16_t& row, std::int16_t& col);
  void MouseMoveTo(std::int16_t row, std::int16_t col);
  void MouseLimits(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right);
  void MouseHide();
  void MouseShow();
  void MouseSetRatio(std::int16_t horizontal, std::int16_t vertical);
  // Whether each button is down now.
  void MouseButtons(bool& left, bool& right);
  void MouseLastLeftRelease(std::int16_t& row, std::int16_t& col);
  void MouseLastRightRelease(std::int16_t& row, std::int16_t& col);
  void MouseSetDoubleSpeed(std::int16_t threshold);
  void MouseHardwareCursor(std::int16_t firstLine, std::int16_t lastLine);
  void MouseTextCursor(std::int16_t fg, std::int16_t bg, std::int16_t invert, std::int16_t ch);

 private:
  pc::Machine* machine_;
  bool driverChecked_ = false;
};

}  // namespace zz::mouse
