#include "dosfile/dos_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "dosfile/links.h"

namespace zz::dosfile::names {
namespace {

char Fold(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

// One part (name or extension) against its pattern part, as DOS matched its blank-padded
// 8.3 fields: a `*` fills the rest of the part with `?`, so whatever follows it in the
// pattern part is never looked at; a `?` takes any one character, or the padding past the
// end of the text.
bool MatchesPart(std::string_view pattern, std::string_view text) {
  const std::size_t star = pattern.find('*');
  const std::string_view fixed = pattern.substr(0, star);
  if (star == std::string_view::npos && text.size() > fixed.size()) return false;
  for (std::size_t i = 0; i < fixed.size(); ++i) {
    if (fixed[i] == '?') continue;
    if (i >= text.size() || Fold(fixed[i]) != Fold(text[i])) return false;
  }
  return true;
}

struct Parts {
  std::string_view name;
  std::string_view extension;
};

Parts SplitAtLastDot(std::string_view s) {
  std::size_t dot = s.rfind('.');
  if (dot == std::string_view::npos) return {s, {}};
  return {s.substr(0, dot), s.substr(dot + 1)};
}

// The entry names of a directory, in name order, without "." and "..".
int ListDirectory(const std::string& directory, std::vector<std::string>& entries) {
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return errno;
  errno = 0;
  while (const dirent* entry = readdir(dir)) {
    std::string_view n = entry->d_name;
    if (n != "." && n != "..") entries.emplace_back(n);
  }
  int err = errno;
  closedir(dir);
  std::sort(entries.begin(), entries.end());
  return err;
}

}  // namespace

bool IsUsableName(std::string_view name) {
  return !name.empty() && name.size() <= kMaxNameLength &&
         name.find('\0') == std::string_view::npos;
}

std::string PathOf(const std::string& directory, std::string_view name) {
  if (name.front() == '/' || directory.empty()) return std::string(name);
  std::string path = directory;
  if (path.back() != '/') path += '/';
  path += name;
  return path;
}

std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string LastComponentOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ResolveName(const std::string& directory, std::string_view name) {
  std::string path = PathOf(directory, name);
  std::string last = LastComponentOf(path);
  struct stat st;
  if (last.empty() || last == "." || last == ".." || lstat(path.c_str(), &st) == 0) return path;
  std::string dir = DirectoryOf(path);
  std::vector<std::string> entries;
  if (ListDirectory(dir, entries) != 0) return path;  // the system call will tell why
  for (const std::string& entry : entries) {
    if (EqualIgnoringCase(entry, last)) return dir == "/" ? "/" + entry : dir + "/" + entry;
  }
  return path;
}

bool MatchesPattern(std::string_view pattern, std::string_view name) {
  Parts p = SplitAtLastDot(pattern);
  Parts n = SplitAtLastDot(name);
  return MatchesPart(p.name, n.name) && MatchesPart(p.extension, n.extension);
}

int FindRegularFiles(const std::string& directory, std::string_view pattern,
                     std::vector<std::string>& found) {
  std::string path = PathOf(directory, pattern);
  std::string dir = DirectoryOf(path);
  std::string last = LastComponentOf(path);
  std::vector<std::string> entries;
  if (int err = ListDirectory(dir, entries); err != 0) return err;
  for (const std::string& entry : entries) {
    if (!MatchesPattern(last, entry)) continue;
    // A link counts as its file only where the rule for shared directories lets it be
    // followed, at every step (links.h).
    links::Entry walked;
    const std::string entryPath = dir == "/" ? "/" + entry : dir + "/" + entry;
    if (links::Walk(entryPath, walked) == 0 && walked.exists && S_ISREG(walked.status.st_mode)) {
      found.push_back(entry);
    }
  }
  return 0;
}

}  // namespace zz::dosfile::names
