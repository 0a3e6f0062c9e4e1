// Feeds arbitrary bytes to the configuration reader as the file QZ0.CFG and checks what
// must hold whatever the file holds: the reader never crashes, never changes or adds a
// file, keeps every colour in 0 to 15, gives the same result when it reads the file a
// second time, and reads back exactly what a save of that result writes (a palette line
// too long for the reader aside, which leaves the default palette).
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/configuration.h"
#include "core/program.h"
#include "core/startup.h"
#include "core/tables.h"
#include "pc/scripted_machine.h"

namespace {

using zz::core::ColourScheme;

// One scratch directory for the whole run, removed when the process ends normally.
class Workspace {
 public:
  Workspace() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/zz-fuzz-config-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    dir_ = pattern;
  }
  ~Workspace() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  const std::string& dir() const { return dir_; }
  std::string path(const char* name) const { return dir_ + "/" + name; }

 private:
  std::string dir_;
};

Workspace& Space() {
  static Workspace workspace;
  return workspace;
}

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "configuration reader: %s\n", what);
  std::abort();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  Require(fd >= 0, "cannot write the input file");
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    Require(n > 0, "cannot write the input file");
    done += static_cast<std::size_t>(n);
  }
  close(fd);
}

std::string ReadBytes(const std::string& path) {
  std::string bytes;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "<missing>";
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return bytes;
}

std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool AllColoursValid(const ColourScheme& scheme) {
  return std::all_of(scheme.begin(), scheme.end(), [](const zz::core::ColourElement& e) {
    return e.fg >= 0 && e.fg <= 15 && e.bg >= 0 && e.bg <= 15;
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Workspace& space = Space();
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string inputPath = space.path("QZ0.CFG");
  std::filesystem::remove(space.path("QZ1.CFG"));
  WriteBytes(inputPath, input);

  zz::pc::ScriptedMachine sm;
  zz::core::Program program(sm.machine, space.dir());
  zz::core::State& s = program.state;
  // A valid start that differs from the defaults, so that what the file leaves alone shows.
  s.currentScheme = zz::core::BuiltInGallery()[2].scheme;
  zz::core::LoadConfiguration(program);

  Require(AllColoursValid(s.currentScheme), "a colour outside 0 to 15 was stored");
  Require(s.loadedScheme == s.currentScheme, "the loaded scheme differs from the current one");
  // On a readable regular file the only problem a load may meet is an over-long line.
  Require(s.lastLoad.code == 0 || s.lastLoad.code == 83, "a load of a readable file failed");
  Require(ReadBytes(inputPath) == input, "the load changed the file");
  Require(Listing(space.dir()) == std::vector<std::string>{"QZ0.CFG"},
          "the load made a file beside the one it read");

  // The file's lines overwrite what they set and leave the rest, so a second reading over
  // the first one's result changes nothing.
  const ColourScheme scheme = s.currentScheme;
  const zz::core::PaletteTable palette = s.currentPalette;
  zz::core::LoadConfiguration(program);
  Require(s.currentScheme == scheme, "a second load changed the colours");
  Require(s.currentPalette == palette, "a second load changed the palette");

  // What a save writes reads back as the same colours and palette from any start.
  s.configFileName = "QZ1.CFG";
  Require(zz::core::WriteConfiguration(program) == 0, "the save failed");
  zz::core::Program reader(sm.machine, space.dir());
  reader.state.configFileName = "QZ1.CFG";
  reader.state.currentScheme = zz::core::BuiltInGallery()[3].scheme;
  zz::core::LoadConfiguration(reader);
  Require(reader.state.currentScheme == scheme, "saved colours read back differently");
  // The palette line comes last. The reader takes lines of fewer than 100 characters and
  // stops at a longer one, which a palette of values far outside 0 to 63 can make: then
  // the palette read back is the default one, as after a file without a palette line.
  const bool readable = zz::core::PaletteLine(palette).size() - 2 < zz::core::kReadBufferLength;
  Require(reader.state.currentPalette == (readable ? palette : zz::core::kDefaultPalette),
          "a saved palette read back differently");
  Require(Listing(space.dir()) == std::vector<std::string>{"QZ0.CFG", "QZ1.CFG"},
          "the save left a file behind");
  return 0;
}
