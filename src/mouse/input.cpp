#include "mouse/input.h"

#include <cstdlib>

#include "pc/scan_codes.h"
#include "screen/devices.h"
#include "screen/strings/text_functions.h"

namespace zz::mouse {

namespace {

// The pointer is kept hidden in rows and columns 1 to 21, around this centre; its
// distance from the centre is the motion since the last key.
constexpr std::int16_t kCentre = 11;
constexpr std::int16_t kAreaLast = 21;

using pc::scan::kDown;
using pc::scan::kLeft;
using pc::scan::kRight;
using pc::scan::kUp;

int Sign(int v) {
  return (v > 0) - (v < 0);
}

// The key the click text assigns to field n (1 left, 2 right, 3 both).
void ClickKey(std::string_view clickKeys, std::int16_t n, std::int16_t& key, std::int16_t& scan) {
  const std::string_view separator = screen::LeftText(clickKeys, 1);
  const std::string_view fields =
      screen::RightText(clickKeys, static_cast<std::int16_t>(screen::TextLength(clickKeys) - 1));
  std::int16_t start = 0, length = 0;
  screen::FindField(fields, separator, n, start, length);
  const std::string_view field = screen::MidText(fields, start, length);
  if (length == 1) {
    key = screen::FirstCharCode(field);
  } else if (length == 2) {
    scan = screen::FirstCharCode(screen::RightText(field, 1));
  }
}

void ReportClick(MouseServices& mouse, std::string_view clickKeys, std::int16_t left,
                 std::int16_t right, std::int16_t& key, std::int16_t& scan) {
  if (clickKeys.empty()) return;
  // A second button released within the next tick joins the first: both buttons.
  screen::WaitTicks(mouse.machine(), 1);
  std::int16_t left2 = 0, right2 = 0;
  mouse.MouseReleaseCounts(left2, right2);
  left = static_cast<std::int16_t>(left | left2);
  right = static_cast<std::int16_t>(right | right2);
  const std::int16_t n = static_cast<std::int16_t>((left != 0 ? 1 : 0) + (right != 0 ? 2 : 0));
  ClickKey(clickKeys, n, key, scan);
}

// Turns the pointer's distance from the centre beyond the dead zones into one arrow key,
// and puts the pointer back so that the next key needs fresh motion.
void ReportMotion(MouseServices& mouse, const MotionSettings& motion, std::int16_t& scan) {
  std::int16_t row = 0, col = 0;
  mouse.MouseGetPosition(row, col);
  const int dH = std::abs(kCentre - col);
  const int dV = std::abs(kCentre - row);
  const int sH = Sign(kCentre - col);
  const int sV = Sign(kCentre - row);
  const int zH = 11 - motion.sensH;
  const int zV = 11 - motion.sensV;
  const std::int16_t mode = motion.mode;

  if (mode == kMotionBoth && dH < zH && dV < zV) return;
  if (mode == kMotionHorizontal && dH < zH) return;
  if (mode == kMotionVertical && dV < zV) return;

  const int eH = dH - zH;
  const int eV = dV - zV;
  if (mode == kMotionHorizontal || (mode == kMotionBoth && eH > eV)) {
    if (sH != 0) scan = sH > 0 ? kLeft : kRight;
    mouse.MouseMoveTo(kCentre, kCentre);
    return;
  }
  if (mode == kMotionVertical || (mode == kMotionBoth && eV > eH)) {
    if (sV != 0) scan = sV > 0 ? kUp : kDown;
    mouse.MouseMoveTo(kCentre, kCentre);
  }
  // Equal excesses in both axes, or a mode without motion: nothing, the pointer stays.
}

}  // namespace

void GetInput(MouseServices& mouse, std::int16_t mousePresent, std::string_view clickKeys,
              MotionSettings& motion, std::int16_t& key, std::int16_t& scan) {
  if (motion.mode == kMotionPrepare && mousePresent != 0) {
    mouse.MouseHide();
    mouse.MouseLimits(1, 1, kAreaLast, kAreaLast);
    mouse.MouseMoveTo(kCentre, kCentre);
    return;
  }

  key = 0;
  scan = 0;
  std::int16_t left = 0, right = 0;
  mouse.PollKeyOrClick(mousePresent, key, scan, left, right);
  // A keystroke wins; the clicks of the same poll are dropped.
  if (key != 0 || scan != 0) return;
  if (left != 0 || right != 0) {
    ReportClick(mouse, clickKeys, left, right, key, scan);
    return;
  }
  if (mousePresent == -1 && motion.mode != kMotionIgnored) ReportMotion(mouse, motion, scan);
}

}  // namespace zz::mouse
