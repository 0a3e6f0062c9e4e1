/*
 * Steps a state machine over the bytes, keeping its state in members between calls, and passes the
 * pieces to the derived class's handlers.
 */
#include "support/escape_filter.h"

namespace zz::testing {

void EscapeFilter::split(std::string_view bytes) {
  for (const char c : bytes) {
    switch (state_) {
      case State::kText:
        if (c == '\x1b') {
          state_ = State::kEscape;
        } else {
          text(c);
        }
        break;
      case State::kEscape:
        if (c == '[') {
          sequence_.clear();
          state_ = State::kCsi;
        } else {
          state_ = escape(c) ? State::kEscaped : State::kText;
        }
        break;
      case State::kCsi:
        sequence_.push_back(c);
        // The opening '[' is in this range too but was consumed before; ESC [1;31m gathers "1;31m"
        // and ends at 'm', 0x6D.
        if (c >= 0x40 && c <= 0x7E) {
          state_ = State::kText;
          // The view points into sequence_, which the next ESC [ clears.
          controlSequence({sequence_});
        }
        break;
      case State::kEscaped:
        if (!escaped(c)) state_ = State::kText;
        break;
    }
  }
}

}  // namespace zz::testing
