#pragma once
// A CSI or SS3 sequence read one byte at a time, as it arrives: its private leader, numeric
// parameters, whether intermediate bytes came, and its final byte. It keeps at most
// kLongest bytes of the sequence, however long it goes on: one longer than any a terminal
// sends is read to its final byte and then means nothing.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zz::terminal {

class ControlSequence {
 public:
  enum class Kind : std::uint8_t { kCsi, kSs3 };
  enum class Step : std::uint8_t {
    kMore,         // taken; the sequence goes on
    kFinal,        // taken as the final byte: the sequence is complete
    kEndedBefore,  // not taken: the sequence ended with the '$' before it
    kBroken,       // not taken: it cannot belong to the sequence, which is broken off
  };
  // The longest sequence kept whole (the bytes after the introducer): the longest key or
  // mouse report is a third of it.
  static constexpr std::size_t kLongest = 64;

  void begin(Kind kind);
  Step add(char c);
  // Nothing came after the introducer yet.
  bool empty() const { return length_ == 0; }
  // The last byte was a '$' that may be the final byte of rxvt's Shift forms (CSI 2 $) or
  // the intermediate of a mode report (CSI 2 $ y): the next byte tells, which comes in the
  // same moment when it comes at all.
  bool awaitsDollar() const { return dollar_; }
  // The time for that next byte is up: the '$' was the final byte.
  void endAtDollar();

  Kind kind() const { return kind_; }
  char leader() const { return leader_; }
  // -1 where a parameter is left out.
  std::span<const int> parameters() const { return parameters_; }
  bool intermediates() const { return intermediates_; }
  char final() const { return final_; }
  // Longer than kLongest: it means nothing.
  bool overlong() const { return length_ > kLongest; }
  // The bytes after the introducer through the final byte, as long as it is not overlong.
  std::string_view text() const { return text_; }
  // How many of its bytes it holds: never more than kLongest.
  std::size_t heldBytes() const { return text_.size(); }

 private:
  void endParameters();

  Kind kind_ = Kind::kCsi;
  char leader_ = 0;
  std::vector<int> parameters_;
  int current_ = -1;
  bool anyParameter_ = false;
  bool intermediates_ = false;
  bool dollar_ = false;
  char final_ = 0;
  std::size_t length_ = 0;
  std::string text_;
};

}  // namespace zz::terminal
