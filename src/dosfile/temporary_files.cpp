#include "dosfile/temporary_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>

#include "dosfile/dos_names.h"

namespace zz::dosfile::temporary {
namespace {

constexpr std::size_t kStemLength = 40;
constexpr std::size_t kSuffixLength = 6;
constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// The part of a temporary file's name before its random suffix: ".NAME.".
std::string PrefixFor(const std::string& target) {
  return "." + names::LastComponentOf(target).substr(0, kStemLength) + ".";
}

std::string Beside(const std::string& target, const std::string& name) {
  const std::string dir = names::DirectoryOf(target);
  return (dir == "/" ? "" : dir) + "/" + name;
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

std::string PathFor(const std::string& target) {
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
  std::string name = PrefixFor(target);
  for (std::size_t i = 0; i < kSuffixLength; ++i, z /= kAlphabet.size()) {
    name += kAlphabet[z % kAlphabet.size()];
  }
  return Beside(target, name);
}

bool IsNameFor(std::string_view entry, const std::string& target) {
  const std::string prefix = PrefixFor(target);
  if (entry.size() != prefix.size() + kSuffixLength || entry.substr(0, prefix.size()) != prefix) {
    return false;
  }
  return entry.substr(prefix.size()).find_first_not_of(kAlphabet) == std::string_view::npos;
}

void RemoveStale(const std::string& target) {
  DIR* dir = opendir(names::DirectoryOf(target).c_str());
  if (dir == nullptr) return;
  const int dirFd = dirfd(dir);
  const timespec now = Now();
  const uid_t user = geteuid();
  while (const dirent* entry = readdir(dir)) {
    if (!IsNameFor(entry->d_name, target)) continue;
    struct stat st;
    if (fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != user || !IsStale(st, now)) continue;
    unlinkat(dirFd, entry->d_name, 0);
  }
  closedir(dir);
}

}  // namespace zz::dosfile::temporary
