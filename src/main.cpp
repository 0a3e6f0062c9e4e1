// The entry: checks the command line, takes the terminal, runs the program on a machine
// that the terminal host drives, and gives the terminal back.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

#include "command_line.h"
#include "core/program.h"
#include "flow/run.h"
#include "pc/machine.h"
#include "stack_limit.h"
#include "terminal/caps/capabilities.h"
#include "terminal/caps/terminal_probe.h"
#include "terminal/caps/terminal_query.h"
#include "terminal/caps/tmux_query.h"
#include "terminal/host/terminal_host.h"
#include "terminal/tty/tty.h"

namespace {

constexpr int kUsageStatus = 2;
constexpr int kNoTerminalStatus = 1;

int Run() {
  using namespace zz;
  terminal::TerminalFacts facts = terminal::ProbeTerminal(STDOUT_FILENO);
  terminal::Capabilities capabilities = terminal::DecideCapabilities(facts);
  terminal::Tty tty(STDIN_FILENO, STDOUT_FILENO);
  terminal::SignalEvents signals;
  if (!signals.install()) {
    std::fputs("zurazore: cannot set up the terminal\n", stderr);
    return kNoTerminalStatus;
  }
  // The host (its frame buffers and input tables), the machine and the program live on
  // the heap: together they are over 100 KB, more than a small stack limit leaves.
  auto host =
      std::make_unique<terminal::TerminalHost>(tty, signals, capabilities, std::move(facts.keys));
  // Inside tmux, tmux is asked meanwhile whether its client takes 24-bit colour and whether
  // its status line takes a row, within the terminal's time.
  if (facts.tmux) host->askTmux();
  if (!host->open()) {
    std::fputs("zurazore: cannot set up the terminal\n", stderr);
    return kNoTerminalStatus;
  }
  // What the entry cannot tell is asked of the terminal, on the alternate screen: whether
  // it takes synchronized output, whether it repeats characters, and where the entry
  // counts fewer colours than it may show, whether it shows 24-bit colour.
  if (capabilities.mayAsk) {
    const std::string replies =
        host->ask(terminal::StartupQuery(capabilities.mayAskColour, facts.utf8));
    facts.answeredDirectColour = terminal::AnswersDirectColour(replies);
    facts.ownPaletteCodes = terminal::OwnPaletteCodes(replies);
    facts.answeredSynchronizedOutput = terminal::AnswersSynchronizedOutput(replies);
    facts.answeredRepeat = terminal::AnswersRepeat(replies);
    facts.answeredRepeatOfLineDrawing = terminal::AnswersRepeatOfLineDrawing(replies);
  }
  if (facts.tmux) facts.tmuxRgb = host->awaitTmux().rgb;
  capabilities = terminal::DecideCapabilities(facts);
  host->adopt(capabilities);
  auto machine = std::make_unique<pc::Machine>(
      *host, pc::AnswersFor(terminal::DisplayFor(capabilities.depth, capabilities.output.palette)));
  host->attach(*machine);
  auto program = std::make_unique<core::Program>(*machine);
  const int status = flow::RunProgram(*program);
  host->close();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  using zz::Command;
  switch (
      zz::ParseCommandLine(std::span<const char* const>(argv, static_cast<std::size_t>(argc)))) {
    case Command::kHelp:
      std::fputs(zz::HelpText().c_str(), stdout);
      return 0;
    case Command::kVersion:
      std::fputs("zurazore " ZZ_VERSION "\n", stdout);
      return 0;
    case Command::kUsageError:
      std::fputs(zz::UsageText().c_str(), stderr);
      return kUsageStatus;
    case Command::kRun:
      break;
  }
  // The file services expect failed writes to report errors, not to end the process.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    std::fputs("zurazore: standard input and output must be a terminal\n", stderr);
    return kNoTerminalStatus;
  }
  if (!zz::terminal::SameTerminal(STDIN_FILENO, STDOUT_FILENO)) {
    std::fputs("zurazore: standard input and output must be the same terminal\n", stderr);
    return kNoTerminalStatus;
  }
  if (const rlim_t needed = zz::EnsureStack(argv, environ); needed != 0) {
    std::fprintf(stderr,
                 "zurazore: the stack size limit (ulimit -s) is too small: it needs %lu KiB\n",
                 static_cast<unsigned long>((needed + 1023) / 1024));
    return kNoTerminalStatus;
  }
  return Run();
}
