#pragma once
// The temporary files of a save: the name each one gets beside the file it replaces, and
// the removal of those that a save killed before its rename left behind.
#include <string>
#include <string_view>

namespace zz::dosfile::temporary {

// A fresh name for a temporary file beside `target`: a dot, the target's name (its first
// 40 characters), a dot and six random letters or digits, as in .QZ0.CFG.k3ZqA9. The
// leading dot keeps it out of every pattern of the form NAME.EXT whose name part does not
// start with a dot (QZ?.CFG, *.KBS).
std::string PathFor(const std::string& target);

// Whether `entry` (a name in the target's directory) has the form of PathFor(target).
bool IsNameFor(std::string_view entry, const std::string& target);

// How old a temporary file must be before a save takes it for one that a killed save left.
// A younger one may belong to a save running now.
inline constexpr long kStaleSeconds = 10 * 60;

// Removes the temporary files of `target` that are last modified more than
// kStaleSeconds ago, regular files and owned by this process's user; links are never
// followed. Anything that cannot be looked at or removed stays, silently.
void RemoveStale(const std::string& target);

}  // namespace zz::dosfile::temporary
