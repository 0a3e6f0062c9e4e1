#include "dosfile/temporary_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>

namespace zz::dosfile::temporary {
namespace {

constexpr std::size_t kStemLength = 40;
constexpr std::string_view kMark = ".zz-save-";
constexpr std::size_t kRandomDigits = 12;
constexpr std::size_t kMostPidDigits = 10;  // a pid_t is at most 2^31 - 1

// The part of a temporary file's name before the process id: ".NAME.zz-save-".
std::string PrefixFor(std::string_view name) {
  std::string prefix = ".";
  prefix += name.substr(0, kStemLength);
  prefix += kMark;
  return prefix;
}

bool AllDigits(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

timespec Now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

// A file last changed more than kStaleSeconds ago; a time in the future is not old.
bool IsStale(const struct stat& st, const timespec& now) {
  const time_t limit = now.tv_sec - kStaleSeconds;
  return st.st_mtim.tv_sec < limit ||
         (st.st_mtim.tv_sec == limit && st.st_mtim.tv_nsec < now.tv_nsec);
}

}  // namespace

std::string NameFor(std::string_view name) {
  static std::uint64_t state = [] {
    const timespec now = Now();
    return static_cast<std::uint64_t>(now.tv_nsec) ^
           (static_cast<std::uint64_t>(now.tv_sec) << 20) ^
           (static_cast<std::uint64_t>(getpid()) << 40);
  }();
  // splitmix64: a cheap, well-mixed sequence; O_EXCL makes clashes harmless anyway.
  state += 0x9E3779B97F4A7C15u;
  std::uint64_t z = state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  z ^= z >> 31;
  std::string result = PrefixFor(name) + std::to_string(getpid()) + "-";
  for (std::size_t i = 0; i < kRandomDigits; ++i, z /= 10) {
    result += static_cast<char>('0' + z % 10);
  }
  return result;
}

bool IsNameFor(std::string_view entry, std::string_view name) {
  const std::string prefix = PrefixFor(name);
  if (!entry.starts_with(prefix)) return false;
  entry.remove_prefix(prefix.size());
  const std::size_t dash = entry.find('-');
  if (dash == std::string_view::npos) return false;
  const std::string_view pid = entry.substr(0, dash);
  const std::string_view random = entry.substr(dash + 1);
  return AllDigits(pid) && pid.size() <= kMostPidDigits && pid.front() != '0' &&
         AllDigits(random) && random.size() == kRandomDigits;
}

void RemoveStale(int directory, std::string_view name) {
  // The listing gets a descriptor of its own, which closedir closes.
  const int listing = openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* dir = fdopendir(listing);
  if (dir == nullptr) {
    close(listing);
    return;
  }
  const timespec now = Now();
  const uid_t user = geteuid();
  while (const dirent* entry = readdir(dir)) {
    if (!IsNameFor(entry->d_name, name)) continue;
    struct stat st;
    if (fstatat(directory, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // A temporary file has one link; a second one is someone's name for it.
    if (!S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_uid != user || !IsStale(st, now)) {
      continue;
    }
    unlinkat(directory, entry->d_name, 0);
  }
  closedir(dir);
}

}  // namespace zz::dosfile::temporary
