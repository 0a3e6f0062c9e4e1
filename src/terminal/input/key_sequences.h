#pragma once
// The meaning of complete escape sequences: the CSI and SS3 forms that xterm, VTE, rxvt,
// tmux, screen and the Linux console send for the editing, cursor and function keys, with
// and without modifiers, as the BIOS scan codes of those keys.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "pc/keys.h"

namespace zz::terminal {

// The modifiers of a key, as xterm encodes them in a parameter (value - 1: bit 0 Shift,
// bit 1 Alt, bit 2 Ctrl, bit 3 Meta, taken as Alt).
struct Modifiers {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
};
Modifiers ModifiersFromParameter(int parameter);

// The keys with scan codes of their own for Shift, Ctrl and Alt.
enum class ModifiableKey : std::uint8_t {
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kInsert,
  kDelete,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
};
pc::KeyStroke ScanCodeOf(ModifiableKey key, Modifiers modifiers);

// A CSI sequence's parts: private leader ('?', '<', '>', '=' or 0), parameters (-1 where
// one is left out), the final byte.
struct CsiSequence {
  char leader = 0;
  std::span<const int> parameters;
  char final = 0;
};
// The key of a CSI sequence; nothing for sequences that are no key (or unknown ones).
std::optional<pc::KeyStroke> KeyOfCsi(const CsiSequence& csi);
// The key of an SS3 sequence (ESC O, optional parameters, final byte).
std::optional<pc::KeyStroke> KeyOfSs3(std::span<const int> parameters, char final);
// The Linux console's F1 to F5: ESC [ [ A to E.
std::optional<pc::KeyStroke> KeyOfLinuxFunction(char final);
// Alt and a character, where the terminal says it was Alt (xterm's modifyOtherKeys form):
// the BIOS key of Alt with a letter, a digit, - or =. Esc typed before a character is no
// Alt: that is Esc and then the character.
std::optional<pc::KeyStroke> AltKeyOf(char c);
// A control or plain ASCII byte as the BIOS would give its key; nothing for NUL.
std::optional<pc::KeyStroke> KeyOfByte(std::uint8_t byte);

}  // namespace zz::terminal
