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
#include <optional>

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

  // The tones told from now on belong to a new beep (those told before the first belong to
  // none, and are never counted as unheard).
  void beginBeep() { ++beep_; }
  std::uint64_t beep() const { return beep_; }
  // Takes the child's answers and counts the beeps it has not made in time, found since the
  // last call: a tone of theirs not answered `bounds.late` after its end (or after the
  // child's readiness), or the child gone before it answered for all of them. Each beep
  // counts once; the latest beep counted so far is unheardUpTo().
  int unheardBeeps(Clock::time_point now);
  std::uint64_t unheardUpTo() const { return unheardUpTo_; }
  // The child is there and has answered for every tone that is due.
  bool keepsUp(Clock::time_point now);
  // When the oldest beep not counted yet is due, if the child does not answer for it.
  std::optional<Clock::time_point> nextDue() const;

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

  // A tone the child has not answered for yet: when it ended, and its beep.
  struct Owed {
    Clock::time_point end;
    std::uint64_t beep;
  };
  Clock::time_point due(const Owed& tone) const;
  void countUnheard(std::uint64_t beep);

  pid_t pid_;
  int commands_;
  int answers_;
  ToneChildBounds bounds_;
  Clock::time_point started_;
  bool ready_ = false;
  bool gone_ = false;
  bool toneOpen_ = false;
  Clock::time_point readyAt_;
  // The tones the child has not answered for yet, oldest first.
  std::deque<Owed> unanswered_;
  std::uint64_t beep_ = 0;
  std::uint64_t unheardUpTo_ = 0;
  int unheard_ = 0;  // counted and not taken yet
};

}  // namespace zz::terminal
