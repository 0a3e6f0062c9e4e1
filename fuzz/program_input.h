#pragma once
// The whole program's fuzz input, read into the start it describes (display, mouse, the
// files in the working directory) and the events it scripts. The byte format is given at
// the top of program_fuzz.cpp.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pc/displays.h"
#include "pc/keys.h"
#include "pc/scripted_machine.h"

namespace zz::fuzz {

// The input's bytes from the front; reading past the end gives zeros.
class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return at_ >= size_; }
  std::uint8_t next() { return empty() ? std::uint8_t{0} : data_[at_++]; }
  // Up to n bytes, fewer where the input ends.
  std::string take(std::size_t n);

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

struct StartFile {
  std::string name;
  std::string content;
  bool readOnly = false;
  bool directory = false;  // a directory of that name instead of a file
};

struct Start {
  pc::Display display = pc::Display::VgaColour;
  pc::MouseSetup mouse = pc::kNoMouse;
  std::vector<StartFile> files;
};

// Buttons as a mask: 1 the left, 2 the right, 3 both.
struct Event {
  enum class Kind { kKeys, kMickeys, kCells, kPress, kRelease, kClick, kTicks, kNothing };
  Kind kind = Kind::kNothing;
  std::vector<pc::KeyStroke> keys;  // one, or several typed ahead at once
  int a = 0;  // motion: horizontal mickeys or rows; buttons: the mask; ticks: how many
  int b = 0;  // motion: vertical mickeys or columns
  bool duringTickWait = false;
};

Start ReadStart(ByteReader& in);
// The events of the rest of the input.
std::vector<Event> ReadEvents(ByteReader& in);
// What the event does to the machine: keys into its keyboard, motion and buttons to its
// mouse. The passing of ticks is the scripted machine's own step.
void Apply(const Event& e, pc::Machine& m);

}  // namespace zz::fuzz
