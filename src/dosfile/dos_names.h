#pragma once
// DOS names on a Linux file system: where a name points, how its last component is found
// regardless of case, what a wildcard pattern matches, and which regular files a search
// finds. Used only inside the file services.
#include <string>
#include <string_view>
#include <vector>

namespace zz::dosfile::names {

inline constexpr std::size_t kMaxNameLength = 64;

// A name the system may be given: not empty, at most 64 characters, and without a zero
// byte (which would end it early and make it mean another file).
bool IsUsableName(std::string_view name);

// The path of a name: as given when it starts at the root, else under `directory`.
std::string PathOf(const std::string& directory, std::string_view name);

// The directory part and the last component of a path ("." when there is no slash).
std::string DirectoryOf(const std::string& path);
std::string LastComponentOf(const std::string& path);

// The path of the entry that a name stands for. Its last component is taken as spelt
// when such an entry exists; otherwise the first entry of its directory (in name order)
// that differs only in the case of its letters; otherwise the path as spelt, so that a
// new file gets the spelling given.
std::string ResolveName(const std::string& directory, std::string_view name);

// Whether a file name matches a pattern with DOS wildcards, letters compared regardless
// of case. Both are split at their last dot into name and extension (no dot: an empty
// extension), and each part is matched on its own:
// - `*` matches the rest of its part, whatever it holds, the empty rest included; the
//   characters after it in that part of the pattern are ignored, as on DOS, so "A*B.TXT"
//   finds "AXYZ.TXT" just as "A*.TXT" does;
// - `?` matches any one character, and at the end of a part it may also match nothing,
//   as on DOS, whose blank-padded 8.3 names let "QZ?.CFG" find "QZ.CFG";
// - any other character matches itself.
// So "*.*" matches every name, "*" only names without a dot, "*.KBS" names whose last
// extension is KBS. Names longer than 8.3 are matched by the same rule.
bool MatchesPattern(std::string_view pattern, std::string_view name);

// The regular files in the directory of a pattern whose names match its last component,
// in name order. A symbolic link to one counts as that file, where the rule of links.h
// lets it be followed. Directories, FIFOs, devices, sockets and dangling links are never
// found. Returns 0, or the errno of reading the directory.
int FindRegularFiles(const std::string& directory, std::string_view pattern,
                     std::vector<std::string>& found);

}  // namespace zz::dosfile::names
