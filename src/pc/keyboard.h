#pragma once
// The BIOS keyboard: a small buffer of pending keystrokes and the typematic setting.
#include <cstdint>
#include <deque>
#include <optional>

#include "pc/keys.h"

namespace zz::pc {

class Keyboard {
 public:
  // Room for keystrokes typed ahead, as in the BIOS's buffer: a paste or a held key can
  // keep a screen busy for no longer than this many keys take.
  static constexpr std::size_t kCapacity = 15;

  bool full() const { return pending_.size() >= kCapacity; }
  bool empty() const { return pending_.empty(); }
  std::size_t size() const { return pending_.size(); }
  // Stores a keystroke; a full buffer drops it, as the BIOS does.
  bool push(KeyStroke key);
  std::optional<KeyStroke> pop();
  // Discards what was typed ahead.
  void clear() {
    pending_.clear();
    ++discards_;
  }
  // How many times what was typed ahead has been discarded.
  std::uint32_t discards() const { return discards_; }
  // How many keystrokes the program has taken (popped) so far.
  std::uint64_t taken() const { return taken_; }

  // Typematic delay code 0 to 3 and rate code 0 to 31, as last set (-1: never set).
  std::int16_t delayCode = -1;
  std::int16_t rateCode = -1;

 private:
  std::deque<KeyStroke> pending_;
  std::uint64_t taken_ = 0;
  std::uint32_t discards_ = 0;
};

}  // namespace zz::pc
