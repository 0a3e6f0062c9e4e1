#pragma once
// What the program and its tone child say to each other. The program writes commands into
// one pipe, the child answers through another; both are byte pipes, and every command is
// one write of a whole record, which a pipe never splits.
#include <limits.h>

#include <chrono>
#include <cstdint>

namespace zz::terminal {

struct ToneCommand {
  enum Kind : std::uint8_t { kStart = 1, kStop = 2 };
  std::uint8_t kind = 0;
  double hz = 0;
  // When the speaker changed, on the monotonic clock, which both processes share.
  std::int64_t atNs = 0;
};
static_assert(sizeof(ToneCommand) <= PIPE_BUF);

// The child's answers, one byte each: its sound device is open and it takes commands;
// a tone whose end it was told has been written out to the device.
inline constexpr char kToneChildReady = 'R';
inline constexpr char kToneWritten = 'D';

// The limits of a tone child: how long the program waits for its answers before it rings
// the bell for the beep in question, and before it kills the child; how long any one call
// of the sound library in the child may take before the child ends itself; and how much
// memory the child may take beyond what it had when it started.
struct ToneChildBounds {
  // From a tone's end (or from the child's readiness, where that came later) to its answer:
  // a child that keeps up answers within a few milliseconds, one that starts its sound
  // library within a few tens.
  std::chrono::milliseconds late{300};
  std::chrono::milliseconds ready{2000};  // from the start to the ready answer
  std::chrono::milliseconds tone{2000};   // from a tone's end (or the readiness due) to its answer
  std::chrono::milliseconds call{1500};   // any one call of the sound library, in the child
  std::chrono::milliseconds exit{50};     // for the child to end by itself when told to
  std::uint64_t dataBytes = 32ull << 20;  // its heap, thread stacks and other private memory
  std::uint64_t addressBytes = 1ull << 30;  // its address space
};

}  // namespace zz::terminal
