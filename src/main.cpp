// The entry: checks the command line, takes the terminal, runs the program on a machine
// that the terminal host drives, and gives the terminal back.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <span>
#include <string>

#include "command_line.h"
#include "core/program.h"
#include "flow/run.h"
#include "pc/machine.h"
#include "terminal/host/terminal_host.h"
#include "terminal/tty/capabilities.h"
#include "terminal/tty/terminal_probe.h"
#include "terminal/tty/terminal_query.h"
#include "terminal/tty/tmux_query.h"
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
  // Inside tmux, tmux is asked meanwhile whether its client takes 24-bit colour and whether
  // its status line takes a row, within the terminal's time.
  terminal::TmuxQuery tmux;
  if (facts.tmux) tmux.ask(terminal::TmuxQuery::Clock::now(), terminal::kQueryTimeout);
  // What the entry cannot tell is asked of the terminal: whether it takes synchronized
  // output, and where the entry counts fewer colours than it may show, whether it shows
  // 24-bit colour.
  std::string typed;
  if (capabilities.mayAsk) {
    typed = terminal::AskTerminal(tty, signals, terminal::StartupQuery(capabilities.mayAskColour));
    facts.answeredDirectColour = terminal::AnswersDirectColour(typed);
    facts.ownPaletteCodes = terminal::OwnPaletteCodes(typed);
    facts.answeredSynchronizedOutput = terminal::AnswersSynchronizedOutput(typed);
  }
  terminal::AwaitTmuxAnswer(tmux, signals);
  if (const auto signal = signals.endRequest()) {
    tmux.cancel();
    terminal::DisarmEmergencyRestore();
    tty.restoreModes();
    tty.restoreSharedFlags();
    terminal::DieBySignal(*signal);
  }
  facts.tmuxRgb = tmux.answer().rgb;
  capabilities = terminal::DecideCapabilities(facts);
  terminal::TerminalHost host(tty, signals, capabilities, std::move(facts.keys));
  host.typedBefore(std::move(typed));
  if (tmux.answered()) host.tmuxStatusLine(tmux.answer().statusLine);
  pc::Machine machine(
      host, pc::AnswersFor(terminal::DisplayFor(capabilities.depth, capabilities.output.palette)));
  host.attach(machine);
  if (!host.open()) {
    std::fputs("zurazore: cannot set up the terminal\n", stderr);
    return kNoTerminalStatus;
  }
  core::Program program(machine);
  const int status = flow::RunProgram(program);
  host.close();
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
  return Run();
}
