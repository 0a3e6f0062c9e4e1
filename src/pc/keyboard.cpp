/*
 * Hands keystrokes on in the order typed; only those popped count as taken, not dropped ones.
 */
#include "pc/keyboard.h"

namespace zz::pc {

bool Keyboard::push(KeyStroke key) {
  if (full()) return false;
  pending_.push_back(key);
  return true;
}

std::optional<KeyStroke> Keyboard::pop() {
  if (pending_.empty()) return std::nullopt;
  KeyStroke key = pending_.front();
  pending_.pop_front();
  ++taken_;
  return key;
}

}  // namespace zz::pc
