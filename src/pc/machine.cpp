/*
 * Joins the machine's device state to its host: changes are stored first, then the host is told.
 */
#include "pc/machine.h"

namespace zz::pc {

std::optional<KeyStroke> Machine::readKeyNoWait() {
  if (keyboard.empty()) host_->idle(*this);
  return keyboard.pop();
}

void Machine::setSpeaker(bool on, std::uint16_t divisor) {
  // Repeating the current setting does not reach the host.
  if (speaker.on == on && speaker.divisor == divisor) return;
  speaker.on = on;
  speaker.divisor = divisor;
  host_->speakerChanged(*this);
}

void Machine::setTypematic(std::int16_t delayCode, std::int16_t rateCode) {
  keyboard.delayCode = delayCode;
  keyboard.rateCode = rateCode;
  host_->typematicChanged(*this);
}

}  // namespace zz::pc
