#pragma once
// Terminal bytes in a form a failure message can show: Esc as \e, other control and
// non-ASCII bytes as \x.., the rest as they are.
#include <sstream>
#include <string>
#include <string_view>

namespace zz::testing {

inline std::string Printable(std::string_view bytes) {
  std::ostringstream s;
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == 0x1b) {
      s << "\\e";
    } else if (c < 0x20 || c >= 0x7f) {
      s << "\\x" << std::hex << int{c} << std::dec;
    } else {
      s << c;
    }
  }
  return s.str();
}

}  // namespace zz::testing
