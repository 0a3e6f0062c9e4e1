#pragma once
// Watches the program's working directory between events. The only changes allowed are
// the program's own: the configuration file QZ<n>.CFG in use (any case) created by a
// load with the colours of the moment, or replaced by a save with exactly what the
// configuration writer produces for the colours and palette held, which read back as
// those. Anything else (a file made, changed or removed, the save's temporary file left
// behind, a read-only file written) fails the run.
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>

#include "core/state.h"

namespace zz::fuzz {

struct EntryState {
  bool directory = false;
  ino_t inode = 0;
  mode_t mode = 0;
  off_t size = 0;
  std::int64_t changedNs = 0;   // st_ctime
  std::int64_t modifiedNs = 0;  // st_mtime
  std::string content;          // of a regular file
  bool operator==(const EntryState&) const = default;
};

class FileWatch {
 public:
  // `scratch`: an empty directory of its own where the writer's output is worked out.
  explicit FileWatch(std::string scratch) : scratch_(std::move(scratch)) {}
  ~FileWatch();
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  // Takes what the working directory holds now as its start.
  void begin();
  // Compares the working directory with its last known state. A change is taken for the
  // program's own only while the main menu is shown, where a save or a load returns to;
  // the main menu discards keys typed ahead when it opens, so the colours and palette held
  // when it first waits for input are still those the save wrote or the load read.
  void check(const core::State& state, bool onMainMenu);
  // As check, and every file's bytes are compared too, not only its status.
  void checkEnd(const core::State& state, bool onMainMenu);

 private:
  void accept(const std::string& name, const EntryState* before, const EntryState& now,
              const core::State& state, bool onMainMenu);

  // Whether the directory may have changed since the last look.
  bool notified();

  std::string scratch_;
  std::map<std::string, EntryState> known_;
  // The watch for notifications of the working directory's changes, so that a look costs
  // one read while nothing changes; -1 where the system gives none, and every check looks.
  int watch_ = -1;
};

}  // namespace zz::fuzz
