#pragma once
// The command's arguments: none, or one of the conventional --help and --version.
#include <span>
#include <string>
#include <string_view>

namespace zz {

enum class Command { kRun, kHelp, kVersion, kUsageError };

Command ParseCommandLine(std::span<const char* const> arguments);

std::string UsageText();
std::string HelpText();

}  // namespace zz
