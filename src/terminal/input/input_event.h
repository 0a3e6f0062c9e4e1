#pragma once
// What the terminal's input means, once decoded: a keystroke in the BIOS keyboard's form,
// or a mouse report.
#include <cstdint>

#include "pc/keys.h"

namespace zz::terminal {

struct MouseReport {
  // A wheel notch names no button.
  enum class Action : std::uint8_t { kPress, kRelease, kMotion, kWheelUp, kWheelDown };
  enum Button : std::uint8_t { kLeft = 0, kMiddle = 1, kRight = 2, kNone = 3 };
  Action action = Action::kMotion;
  std::uint8_t button = kNone;
  // The terminal cell, 1-based.
  int column = 1;
  int row = 1;
  friend bool operator==(const MouseReport&, const MouseReport&) = default;
};

struct InputEvent {
  enum class Kind : std::uint8_t { kKey, kMouse };
  Kind kind = Kind::kKey;
  pc::KeyStroke key{};
  MouseReport mouse{};
  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

inline InputEvent KeyEvent(pc::KeyStroke key) {
  return {InputEvent::Kind::kKey, key, {}};
}
inline InputEvent MouseEvent(MouseReport report) {
  return {InputEvent::Kind::kMouse, {}, report};
}

}  // namespace zz::terminal
