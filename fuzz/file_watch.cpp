#include "file_watch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <string_view>

#include "core/configuration_in_use.h"
#include "core/program.h"
#include "pc/scripted_machine.h"
#include "program_failure.h"

namespace zz::fuzz {

namespace {

std::int64_t Nanoseconds(const timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

std::string ReadAll(const std::string& path) {
  std::string bytes;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return bytes;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return bytes;
}

void WriteAll(const std::string& path, const std::string& bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  Require(fd >= 0, "cannot write in the scratch directory");
  Require(write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()),
          "cannot write in the scratch directory");
  close(fd);
}

// The entries of the working directory with their status; with content, the bytes of
// each regular file too.
std::map<std::string, EntryState> Entries(bool withContent) {
  std::map<std::string, EntryState> entries;
  DIR* dir = opendir(".");
  Require(dir != nullptr, "cannot read the working directory");
  while (const dirent* d = readdir(dir)) {
    const std::string name = d->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    if (lstat(name.c_str(), &st) != 0) Fail("cannot look at " + name);
    EntryState& e = entries[name];
    e.directory = S_ISDIR(st.st_mode);
    e.inode = st.st_ino;
    e.mode = st.st_mode;
    e.size = st.st_size;
    e.changedNs = Nanoseconds(st.st_ctim);
    e.modifiedNs = Nanoseconds(st.st_mtim);
    if (withContent && S_ISREG(st.st_mode)) e.content = ReadAll(name);
  }
  closedir(dir);
  return entries;
}

bool SameStatus(const EntryState& a, const EntryState& b) {
  return a.directory == b.directory && a.inode == b.inode && a.mode == b.mode && a.size == b.size &&
         a.changedNs == b.changedNs && a.modifiedNs == b.modifiedNs;
}

bool SameNameAnyCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// QZ0.CFG to QZ9.CFG in any case.
bool IsConfigName(std::string_view name) {
  return name.size() == 7 && SameNameAnyCase(name.substr(0, 2), "QZ") && name[2] >= '0' &&
         name[2] <= '9' && SameNameAnyCase(name.substr(3), ".CFG");
}

std::string ElementLinesOf(const core::ColourScheme& scheme) {
  std::string text;
  for (int element = 1; element <= core::kElementCount; ++element) {
    text += core::ElementLine(element, core::ElementOf(scheme, element));
  }
  return text;
}

// What a save of these colours and this palette writes, made by the program's own
// writer in the scratch directory.
std::string WriterOutput(const std::string& scratch, const core::State& state) {
  pc::ScriptedMachine sm;
  core::Program writer(sm.machine, scratch);
  writer.state.currentScheme = state.currentScheme;
  writer.state.currentPalette = state.currentPalette;
  writer.state.configFileName = "QZ0.CFG";
  Require(core::WriteConfiguration(writer) == 0, "the writer failed in the scratch directory");
  return ReadAll(scratch + "/QZ0.CFG");
}

void ExpectReadsBackAs(const std::string& scratch, const std::string& name,
                       const std::string& bytes, const core::ColourScheme& scheme,
                       const core::PaletteTable& palette) {
  WriteAll(scratch + "/QZ1.CFG", bytes);
  pc::ScriptedMachine sm;
  core::Program reader(sm.machine, scratch);
  reader.state.configFileName = "QZ1.CFG";
  // No valid colour: an element the file does not set shows.
  reader.state.currentScheme.fill({-1, -1});
  core::LoadConfiguration(reader);
  if (reader.state.currentScheme != scheme) {
    Fail(name + " reads back as other colours than those it was written with");
  }
  if (reader.state.currentPalette != palette) {
    Fail(name + " reads back as another palette than the one it was written with");
  }
}

// One notification instance for the whole process: closing one waits for the kernel's
// grace period, milliseconds that would be most of a run.
int Notifications() {
  static const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  return fd;
}

void Drain(int fd, bool& any) {
  alignas(inotify_event) char buffer[4096];
  while (read(fd, buffer, sizeof buffer) > 0) any = true;
}

}  // namespace

FileWatch::~FileWatch() {
  if (watch_ >= 0) inotify_rm_watch(Notifications(), watch_);
}

void FileWatch::begin() {
  constexpr std::uint32_t kChanges = IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE |
                                     IN_DELETE_SELF | IN_MODIFY | IN_MOVE_SELF | IN_MOVED_FROM |
                                     IN_MOVED_TO;
  if (Notifications() >= 0) watch_ = inotify_add_watch(Notifications(), ".", kChanges);
  // What is still queued is the last run's: the end of its watch.
  bool stale = false;
  if (watch_ >= 0) Drain(Notifications(), stale);
  known_ = Entries(true);
}

bool FileWatch::notified() {
  if (watch_ < 0) return true;
  bool any = false;
  Drain(Notifications(), any);
  return any;
}

void FileWatch::check(const core::State& state, bool onMainMenu) {
  if (!notified()) return;
  std::map<std::string, EntryState> now = Entries(false);
  for (const auto& [name, before] : known_) {
    if (now.find(name) == now.end()) Fail(name + " was removed");
  }
  int changes = 0;
  for (auto& [name, entry] : now) {
    const auto known = known_.find(name);
    if (known != known_.end() && SameStatus(known->second, entry)) {
      entry.content = known->second.content;
      continue;
    }
    // One save or one load at most: each returns to the main menu, which waits for input.
    if (++changes > 1) Fail("two files changed between two events, the second " + name);
    if (!entry.directory) entry.content = ReadAll(name);
    accept(name, known != known_.end() ? &known->second : nullptr, entry, state, onMainMenu);
  }
  known_ = std::move(now);
}

void FileWatch::checkEnd(const core::State& state, bool onMainMenu) {
  if (watch_ >= 0) inotify_rm_watch(Notifications(), watch_);
  watch_ = -1;  // look whatever the notifications say
  check(state, onMainMenu);
  // A change that left the status as it was would have passed unseen so far.
  for (const auto& [name, entry] : Entries(true)) {
    if (known_.at(name).content != entry.content) Fail(name + " changed unseen");
  }
}

void FileWatch::accept(const std::string& name, const EntryState* before, const EntryState& now,
                       const core::State& state, bool onMainMenu) {
  if (!IsConfigName(name) || !SameNameAnyCase(name, state.configFileName)) {
    if (before != nullptr) Fail("a file was changed: " + name);
    Fail((name.front() == '.' ? "a file was made (a save's temporary file left behind?): "
                              : "a file was made: ") +
         name);
  }
  if (before == nullptr) {
    for (const auto& [other, entry] : known_) {
      // Names are the same file whatever their case: the one there is the one to use.
      if (SameNameAnyCase(other, name)) Fail(name + " was made beside " + other);
    }
  }
  if (!onMainMenu) Fail(name + " changed, and the program is not back in its main menu");
  if (now.directory || (before != nullptr && before->directory)) {
    Fail(name + ": a directory was made or a file put in the place of one");
  }
  if (before != nullptr) {
    if ((before->mode & 0222) == 0) Fail(name + " was read-only and was written");
    // A save writes a temporary file and renames it over the old one, never in place.
    if (now.inode == before->inode) Fail(name + " was written in place");
    if (now.mode != before->mode) Fail(name + " was saved with other permissions");
    if (now.content != WriterOutput(scratch_, state)) {
      Fail(name + " changed, and not into what a save of the colours held writes");
    }
  } else if (now.content == ElementLinesOf(state.currentScheme)) {
    // Made by a load: the colours of the moment, no palette line, the default palette.
    if (state.currentPalette != core::kDefaultPalette) {
      Fail(name + " was made by a load, and the palette is not the default one");
    }
  } else if (now.content != WriterOutput(scratch_, state)) {
    Fail(name + " was made with other bytes than a load or a save of the colours held");
  }
  ExpectReadsBackAs(scratch_, name, now.content, state.currentScheme, state.currentPalette);
}

}  // namespace zz::fuzz
