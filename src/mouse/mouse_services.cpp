/*
 * Turns mouse operations given in text cells into interrupt 33h requests, and the driver's answers
 * back into cells. Each operation loads four register values into locals and passes them to
 * MouseCall, which overwrites them with what came back, so a second request must load them again.
 * MouseCall tests for a driver only on a reset, until one has been found; other requests go
 * straight through, so a reset has to come first. The combined poll joins one keyboard read with
 * the button release counts, and the waiting call repeats it until something arrives.
 */
#include "mouse/mouse_services.h"

#include "mouse/cursor_masks.h"
#include "pc/mouse_functions.h"
#include "screen/text_screen.h"

namespace zz::mouse {

namespace {

constexpr int kUnitsPerCell = 8;

using pc::mouse_function::kButtonsAndPosition;
using pc::mouse_function::kDoubleSpeed;
using pc::mouse_function::kHidePointer;
using pc::mouse_function::kHorizontalRange;
using pc::mouse_function::kMickeyRatio;
using pc::mouse_function::kReleaseData;
using pc::mouse_function::kReset;
using pc::mouse_function::kSetPosition;
using pc::mouse_function::kShowPointer;
using pc::mouse_function::kTextCursor;
using pc::mouse_function::kVerticalRange;

constexpr std::int16_t kSoftwareCursor = 0;
constexpr std::int16_t kHardwareCursor = 1;

constexpr std::int16_t kLeftButton = 0;
constexpr std::int16_t kRightButton = 1;

// A threshold of 0 would make the driver double the speed at once; 10000 mickeys a second
// is never reached, so it switches doubling off.
constexpr std::int16_t kNoDoubleSpeed = 10000;

// Keeps the low 16 bits, which is what a register holds: attribute 0xF0 times 256 is 61440 and
// becomes -4096, the same bit pattern.
std::int16_t Wrap16(int value) {
  return static_cast<std::int16_t>(value);
}

}  // namespace

// Cell 1 gives 0 and cell 21 gives 160, the first driver unit of the cell.
std::int16_t CellToPixel(std::int16_t cell) {
  return Wrap16((cell - 1) * kUnitsPerCell);
}

std::int16_t PixelToCell(std::int16_t coordinate) {
  // (coordinate + 8) / 8 rounded, a tie (remainder 4) going to the even quotient.
  const int eighths = coordinate + kUnitsPerCell;
  int quotient = eighths / kUnitsPerCell;
  int remainder = eighths % kUnitsPerCell;
  // Division truncates towards zero, so -4 gives quotient 0 and remainder -4; the correction makes
  // them -1 and 4, a remainder that can be compared with half.
  if (remainder < 0) {  // floor division for negative coordinates
    remainder += kUnitsPerCell;
    --quotient;
  }
  const int half = kUnitsPerCell / 2;
  // Coordinate 4 makes 12: quotient 1, remainder 4, odd, so cell 2. Coordinate 12 makes 20:
  // quotient 2, remainder 4, already even, so cell 2 as well.
  if (remainder > half || (remainder == half && quotient % 2 != 0)) ++quotient;
  return Wrap16(quotient);
}

CursorMasks TextCursorMasks(std::int16_t fg, std::int16_t bg, std::int16_t invert,
                            std::int16_t ch) {
  // The driver ANDs the cell with the screen mask, then XORs it with the cursor mask. This pair
  // keeps the character, drops the intensity and blink bits and flips the colours: attribute 0x1F
  // becomes 0x17, then 0x60.
  if (invert > 0) return {0x77FF, 0x7700};
  const int attribute = screen::MakeAttribute(fg, bg);
  // A zero screen mask wipes the cell, so the pointer shows its own character and colours.
  if (ch > 0) return {0, Wrap16(attribute * 256 + ch)};
  // Here the low byte survives the AND, so the character underneath stays and only its attribute
  // is replaced.
  return {0x00FF, Wrap16(attribute * 256)};
}

std::int16_t MouseServices::MouseCall(std::int16_t& fn, std::int16_t& b, std::int16_t& c,
                                      std::int16_t& d) {
  if (fn == kReset && !driverChecked_) {
    // The installation test: a null interrupt 33h vector means no driver, and a request
    // through it would crash the machine.
    if (!machine_->mouse.installed) {
      fn = 0;
      b = -1;
      return 0;
    }
    // Set only once a driver is found, so a failed reset leads to a new test on the next reset.
    driverChecked_ = true;
  }
  pc::MouseRegisters regs{fn, b, c, d};
  machine_->mouse.call(regs);
  fn = regs.ax;
  b = regs.bx;
  c = regs.cx;
  d = regs.dx;
  return 0;
}

void MouseServices::MouseReset(std::int16_t& buttons) {
  std::int16_t fn = kReset, b = 0, c = 0, d = 0;
  MouseCall(fn, b, c, d);
  // Without a driver b comes back as -1, which must not reach the caller as a button count.
  buttons = fn != 0 ? b : std::int16_t{0};
}

// The driver returns the releases since the last such request for that button and clears its
// count, so each release is reported once.
void MouseServices::MouseReleaseCounts(std::int16_t& left, std::int16_t& right) {
  std::int16_t fn = kReleaseData, b = kLeftButton, c = 0, d = 0;
  MouseCall(fn, b, c, d);
  left = b;
  fn = kReleaseData;
  b = kRightButton;
  c = 0;
  d = 0;
  MouseCall(fn, b, c, d);
  right = b;
}

void MouseServices::PollKeyOrClick(std::int16_t mousePresent, std::int16_t& key, std::int16_t& scan,
                                   std::int16_t& leftReleases, std::int16_t& rightReleases) {
  key = 0;
  scan = 0;
  leftReleases = 0;
  rightReleases = 0;
  if (const auto stroke = machine_->readKeyNoWait()) {
    // A zero character marks an extended key: the key text is two characters and the
    // scan code is its last one.
    if (stroke->ch == 0) {
      scan = stroke->scan;
    } else {
      key = stroke->ch;
    }
  }
  // Read even when a key was found; this empties the counts, so a click made along with a key does
  // not turn up in a later poll.
  if (mousePresent != 0) MouseReleaseCounts(leftReleases, rightReleases);
}

void MouseServices::WaitKeyOrClick(std::int16_t mousePresent, std::int16_t& key, std::int16_t& scan,
                                   std::int16_t& leftReleases, std::int16_t& rightReleases) {
  // With mousePresent 0 the release counts stay zero and only a key ends the loop.
  do {
    PollKeyOrClick(mousePresent, key, scan, leftReleases, rightReleases);
  } while (key == 0 && scan == 0 && leftReleases == 0 && rightReleases == 0);
}

void MouseServices::MouseGetPosition(std::int16_t& row, std::int16_t& col) {
  std::int16_t fn = kButtonsAndPosition, b = 0, c = 0, d = 0;
  MouseCall(fn, b, c, d);
  // The driver gives the horizontal coordinate in c and the vertical one in d, hence the crossed
  // order.
  row = PixelToCell(d);
  col = PixelToCell(c);
}

void MouseServices::MouseMoveTo(std::int16_t row, std::int16_t col) {
  std::int16_t fn = kSetPosition, b = 0, c = CellToPixel(col), d = CellToPixel(row);
  MouseCall(fn, b, c, d);
}

void MouseServices::MouseLimits(std::int16_t top, std::int16_t left, std::int16_t bottom,
                                std::int16_t right) {
  std::int16_t fn = kHorizontalRange, b = 0, c = CellToPixel(left), d = CellToPixel(right);
  MouseCall(fn, b, c, d);
  fn = kVerticalRange;
  b = 0;
  c = CellToPixel(top);
  d = CellToPixel(bottom);
  MouseCall(fn, b, c, d);
}

void MouseServices::MouseHide() {
  std::int16_t fn = kHidePointer, b = 0, c = 0, d = 0;
  MouseCall(fn, b, c, d);
}

void MouseServices::MouseShow() {
  std::int16_t fn = kShowPointer, b = 0, c = 0, d = 0;
  MouseCall(fn, b, c, d);
}

void MouseServices::MouseSetRatio(std::int16_t horizontal, std::int16_t vertical) {
  std::int16_t fn = kMickeyRatio, b = 0, c = horizontal, d = vertical;
  MouseCall(fn, b, c, d);
}

void MouseServices::MouseButtons(bool& left, bool& right) {
  std::int16_t fn = kButtonsAndPosition, b = 0, c = 0, d = 0;
  MouseCall(fn, b, c, d);
  left = (b & 1) != 0;
  right = (b & 2) != 0;
}

// Uses the same request as the release counts, so it also clears the left button's count.
void MouseServices::MouseLastLeftRelease(std::int16_t& row, std::int16_t& col) {
  std::int16_t fn = kReleaseData, b = kLeftButton, c = 0, d = 0;
  MouseCall(fn, b, c, d);
  row = PixelToCell(d);
  col = PixelToCell(c);
}

void MouseServices::MouseLastRightRelease(std::int16_t& row, std::int16_t& col) {
  std::int16_t fn = kReleaseData, b = kRightButton, c = 0, d = 0;
  MouseCall(fn, b, c, d);
  row = PixelToCell(d);
  col = PixelToCell(c);
}

void MouseServices::MouseSetDoubleSpeed(std::int16_t threshold) {
  std::int16_t fn = kDoubleSpeed, b = 0, c = 0;
  std::int16_t d = threshold == 0 ? kNoDoubleSpeed : threshold;
  MouseCall(fn, b, c, d);
}

void MouseServices::MouseHardwareCursor(std::int16_t firstLine, std::int16_t lastLine) {
  std::int16_t fn = kTextCursor, b = kHardwareCursor, c = firstLine, d = lastLine;
  MouseCall(fn, b, c, d);
}

void MouseServices::MouseTextCursor(std::int16_t fg, std::int16_t bg, std::int16_t invert,
                                    std::int16_t ch) {
  const CursorMasks masks = TextCursorMasks(fg, bg, invert, ch);
  std::int16_t fn = kTextCursor, b = kSoftwareCursor, c = masks.screen, d = masks.cursor;
  MouseCall(fn, b, c, d);
}

}  // namespace zz::mouse
