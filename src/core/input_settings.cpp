#include "core/input_settings.h"

#include <string>

#include "screen/devices.h"
#include "screen/strings/text_functions.h"

namespace zz::core {

namespace {

constexpr std::string_view kKeyboardPattern = "*.KBS";
constexpr std::string_view kMousePattern = "*.MSS";

// The number in `length` characters of the name from the 1-based position `start`.
std::int16_t NumberAt(std::string_view name, std::int16_t start, std::int16_t length) {
  return screen::TextToInt(screen::MidText(name, start, length));
}

}  // namespace

void ApplyInputSettings(Program& p, std::int16_t mousePresent) {
  // With two candidates of either kind there is no telling which one the host meant; the
  // mouse check comes first, so a second mouse file blocks the keyboard settings as well.
  if (p.files.CountFiles(kMousePattern) > 1) return;
  if (p.files.CountFiles(kKeyboardPattern) > 1) return;

  // Without a keyboard file the name is 12 blanks, whose rate 0 ends the operation here.
  const std::string keyboardName = p.files.FirstFileName(kKeyboardPattern);
  const std::int16_t delay = NumberAt(keyboardName, 2, 1);
  const std::int16_t rate = NumberAt(keyboardName, 4, 2);
  if (delay < 0 || delay > 3) return;
  if (rate < 2 || rate > 30) return;
  screen::SetKeyRate(p.machine, delay, rate);

  if (mousePresent != -1) return;

  const std::string mouseName = p.files.FirstFileName(kMousePattern);
  const std::int16_t horizontal = NumberAt(mouseName, 2, 3);
  const std::int16_t vertical = NumberAt(mouseName, 6, 3);
  if (horizontal < 1 || horizontal > 255) return;
  if (vertical < 1 || vertical > 255) return;
  p.mouse.MouseSetRatio(horizontal, vertical);
}

}  // namespace zz::core
