/*
 * Builds expected key and mouse events and turns event lists into text, so that tests compare
 * decoded and expected input as strings. An empty list gives an empty string.
 */
#pragma once
// The decoder's events as the tests write and show them.
#include <sstream>
#include <string>
#include <vector>

#include "pc/keys.h"
#include "terminal/input/input_event.h"

namespace zz::terminal {

inline InputEvent Key(std::uint8_t ch) {
  return KeyEvent(pc::OrdinaryKey(ch));
}
inline InputEvent Scan(std::uint8_t scan) {
  return KeyEvent(pc::ExtendedKey(scan));
}
// Column comes before row; plain motion and the wheel carry button 3, as in Mouse(kMotion, 3, 10,
// 5).
inline InputEvent Mouse(MouseReport::Action action, std::uint8_t button, int column, int row) {
  return MouseEvent({action, button, column, row});
}
inline constexpr auto kPress = MouseReport::Action::kPress;
inline constexpr auto kRelease = MouseReport::Action::kRelease;
inline constexpr auto kMotion = MouseReport::Action::kMotion;
inline constexpr auto kWheelUp = MouseReport::Action::kWheelUp;
inline constexpr auto kWheelDown = MouseReport::Action::kWheelDown;

inline std::string Describe(const std::vector<InputEvent>& events) {
  std::ostringstream s;
  for (const auto& e : events) {
    if (e.kind == InputEvent::Kind::kKey) {
      // A uint8_t would stream as a raw character; int{} makes it print as a number.
      s << "[key " << int{e.key.ch} << "/" << int{e.key.scan} << "]";
    } else {
      // Every kind but kKey lands here, so a new kind needs its own branch.
      s << "[mouse " << static_cast<int>(e.mouse.action) << " b" << int{e.mouse.button} << " "
        << e.mouse.column << "," << e.mouse.row << "]";
    }
  }
  return s.str();
}

}  // namespace zz::terminal
