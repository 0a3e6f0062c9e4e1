/*
 * Checks that the program accepts no argument or exactly one known option, matched whole, and that
 * the other command lines tried are usage errors.
 */
#include "command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace zz {
namespace {

TEST(CommandLine, NoArgumentsButHelpAndVersion) {
  const struct {
    std::vector<const char*> argv;
    Command command;
  } kCases[] = {
      {{"zurazore"}, Command::kRun},
      {{"zurazore", "--help"}, Command::kHelp},
      {{"zurazore", "-h"}, Command::kHelp},
      {{"zurazore", "--version"}, Command::kVersion},
      {{"zurazore", "QZ3.CFG"}, Command::kUsageError},
      {{"zurazore", "--helpme"}, Command::kUsageError},
      {{"zurazore", "--help", "--version"}, Command::kUsageError},
      {{"zurazore", ""}, Command::kUsageError},
  };
  for (const auto& c : kCases) {
    std::string line;
    // The joined line only labels a failure; the program's name comes first, as in main's argv.
    for (const char* a : c.argv) line += std::string(a) + " ";
    EXPECT_EQ(ParseCommandLine(c.argv), c.command) << line;
  }
  EXPECT_TRUE(HelpText().starts_with(UsageText()));
}

}  // namespace
}  // namespace zz
