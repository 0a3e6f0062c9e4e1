#pragma once
// The temporary files of a save: the name each one gets beside the file it replaces, and
// the removal of those that a save killed before its rename left behind.
//
// A temporary file's name is one that nobody gives a file of their own: a dot, the file's
// name (its first 40 characters), then ".zz-save-", the saving process's id, a dash and
// twelve random digits, as in .QZ0.CFG.zz-save-4711-039418205736. Only names of exactly
// that shape are ever taken for temporary files; a user's .QZ0.CFG.backup or
// .QZ0.CFG.old never is. The leading dot keeps them out of every pattern of the form
// NAME.EXT whose name part does not start with a dot (QZ?.CFG, *.CFG, *.KBS).
#include <string>
#include <string_view>

namespace zz::dosfile::temporary {

// A fresh name for a temporary file beside the entry `name` (a name in its directory).
std::string NameFor(std::string_view name);

// Whether `entry` (a name in the same directory) has the shape of NameFor(name).
bool IsNameFor(std::string_view entry, std::string_view name);

// How old a temporary file must be before a save takes it for one that a killed save left.
// A younger one may belong to a save running now.
inline constexpr long kStaleSeconds = 10L * 60;

// Removes from the directory `directory` (any descriptor of it, O_PATH too) the temporary
// files of `name` that were last modified more than kStaleSeconds ago: names of exactly
// the shape above, regular files with a single link, owned by this process's user. Links
// are never followed. Anything that cannot be looked at or removed stays, silently.
void RemoveStale(int directory, std::string_view name);

}  // namespace zz::dosfile::temporary
