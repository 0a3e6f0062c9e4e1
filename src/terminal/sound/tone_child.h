#pragma once
// The speaker's tones played by a child process, so that the sound library can cost the
// program nothing: a library that hangs (a configuration that blocks, a sound server that
// does not answer) or eats memory and processor time does so in the child, which the
// program kills. The program only ever writes to the child without waiting and reads its
// answers without waiting; a child that does not answer in time, or cannot take a
// command, is killed at once, and one that has ended (no sound device, no library) is
// gone for good: the caller rings the terminal bell instead. Ending the child, also at the
// program's end, waits for it only briefly (kill and reap), and a child whose program has
// died is killed by the system.
#include <sys/types.h>

#include <chrono>
#include <deque>
#include <memory>

#include "terminal/sound/tone_child_process.h"
#include "terminal/sound/tone_protocol.h"

namespace zz::terminal {

class ToneChild {
 public:
  using Clock = std::chrono::steady_clock;

  // Forks the child, which makes its sound device with makeSink and opens it; nothing
  // when no child can be started.
  static std::unique_ptr<ToneChild> Start(const SinkMaker& makeSink,
                                          const ToneChildBounds& bounds = {});
  ToneChild(const ToneChild&) = delete;
  ToneChild& operator=(const ToneChild&) = delete;
  // Tells the child to end, waits for it at most bounds.exit, then kills and reaps it.
  ~ToneChild();

  // The speaker was switched on (or changed frequency), or off, at `at`.
  void start(double hz, Clock::time_point at);
  void stop(Clock::time_point at);
  // Takes the child's answers and kills a child that is late; false once the child is
  // gone, when the tones cannot be made.
  bool alive(Clock::time_point now);

  pid_t pid() const { return pid_; }
  // The child's sound device is open, as far as the answers read so far tell.
  bool ready() const { return ready_; }
  // Every tone whose end the child was told has been written out, as far as the answers
  // read so far tell.
  bool allWritten() const { return unanswered_.empty() && !toneOpen_; }

 private:
  ToneChild(pid_t pid, int commands, int answers, const ToneChildBounds& bounds);
  void send(ToneCommand::Kind kind, double hz, Clock::time_point at);
  void endOpenTone(Clock::time_point at);
  // Kills the child, reaps it within a short bound and closes the pipes.
  void end();

  pid_t pid_;
  int commands_;
  int answers_;
  ToneChildBounds bounds_;
  Clock::time_point started_;
  bool ready_ = false;
  bool gone_ = false;
  bool toneOpen_ = false;
  // The ends of the tones the child has not answered for yet, oldest first.
  std::deque<Clock::time_point> unanswered_;
};

}  // namespace zz::terminal
