#pragma once
// The program on a machine whose host presents every frame as the terminal host does,
// into a byte buffer instead of a terminal, and hands the next key over at each poll.
// Time is virtual, as on the scripted machine, so nothing waits.
#include <cstdint>
#include <functional>
#include <string>

#include "core/program.h"
#include "pc/displays.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "terminal/output/frame_renderer.h"

namespace zz::bench {

class PresentingSession final : public pc::Host {
 public:
  // Thrown from a poll to end the run.
  struct Stop {};
  // Called at each poll of the program with the frame just presented; it may push keys
  // into the machine's keyboard or throw Stop.
  using Poll = std::function<void(pc::Machine& machine, const std::string& frame)>;

  explicit PresentingSession(terminal::ColourDepth depth = terminal::ColourDepth::kTrueColour);
  // The renderer sends what `rules` allow, to a machine with the display the program gives
  // itself on such a terminal.
  PresentingSession(const terminal::OutputRules& rules, pc::Display display);
  ~PresentingSession() override;
  PresentingSession(const PresentingSession&) = delete;
  PresentingSession& operator=(const PresentingSession&) = delete;

  // Starts the program up (in a scratch directory of its own) and runs screens from
  // `first` until a poll throws Stop.
  void run(core::Screen first, Poll poll);

  // Without presenting, a poll only hands over keys: what is left is the program's work.
  void setPresenting(bool on) { presenting_ = on; }

  pc::Machine& machine() { return machine_; }
  core::Program& program() { return program_; }
  terminal::ColourDepth depth() const { return renderer_.depth(); }

  // Host
  void idle(pc::Machine& machine) override;
  std::uint32_t tickCount(pc::Machine& machine) override;
  void awaitNextTick(pc::Machine& machine) override;

 private:
  std::string directory_;
  pc::Machine machine_;
  core::Program program_;
  terminal::FrameRenderer renderer_;
  std::string frame_;
  Poll poll_;
  bool presenting_ = true;
  std::uint32_t ticks_ = 0;
};

}  // namespace zz::bench
