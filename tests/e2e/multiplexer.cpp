#include "e2e/multiplexer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

extern char** environ;

namespace zz::e2e {

namespace {

// Runs a command with its output thrown away and waits for it.
void RunQuietly(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
  }
  posix_spawn_file_actions_destroy(&actions);
}

}  // namespace

bool OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  for (std::size_t start = 0; start <= dirs.size();) {
    const std::size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string dir = dirs.substr(start, end - start);
    if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

void PrintTo(const Stack& stack, std::ostream* out) {
  *out << (stack.kind == Kind::kTmux ? "tmux" : "screen") << " with " << stack.setting << ", TERM "
       << stack.term << ", LANG " << stack.lang << ", COLORTERM " << stack.colourTerm << ", "
       << stack.columns << " x " << stack.rows << (stack.outerRgb ? ", outer RGB" : "");
}

Multiplexer::Multiplexer(const Stack& stack, const std::filesystem::path& workDirectory)
    : stack_(stack) {
  const std::string dir = own_.str();
  if (stack.kind == Kind::kTmux) {
    // No status line unless asked for, so that the pane has the window's 25 rows.
    std::string conf = std::string("set -g status ") + (stack.statusLine ? "on" : "off") + "\n";
    if (stack.escapeTime != nullptr)
      conf += std::string("set -g escape-time ") + stack.escapeTime + "\n";
    conf += "set -g destroy-unattached on\n";
    conf += std::string("set -g default-terminal ") + stack.setting + "\n";
    if (stack.outerRgb)
      conf += std::string("set -as terminal-features ',") + kOuterTerm + ":RGB'\n";
    own_.write("tmux.conf", conf);
    socket_ = dir + "/tmux.socket";
    wrapper_ = {"tmux",
                "-S",
                socket_,
                "-f",
                dir + "/tmux.conf",
                "new-session",
                "-c",
                workDirectory.string()};
  } else {
    // The system's screenrc is left out too: only these settings and screen's defaults.
    own_.write("screenrc",
               std::string("term ") + stack.setting + "\nstartup_message off\nautodetach off\n");
    screenDir_ = dir + "/sockets";
    std::filesystem::create_directory(screenDir_);
    chmod(screenDir_.c_str(), 0700);
    wrapper_ = {"screen", "-c", dir + "/screenrc", "-S", "zz"};
    const std::string chosen = std::string_view(stack.setting) == "screen"
                                   ? std::string("screen.") + kOuterTerm
                                   : stack.setting;
    if (chosen != stack.term)
      wrapper_.insert(wrapper_.end(), {"env", "TERM=" + std::string(stack.term)});
  }
}

Multiplexer::~Multiplexer() {
  if (stack_.kind == Kind::kTmux) {
    RunQuietly({"tmux", "-S", socket_, "kill-server"});
  } else {
    RunQuietly({"env", "SCREENDIR=" + screenDir_, "screen", "-S", "zz", "-X", "quit"});
  }
}

void Multiplexer::tmux(std::vector<std::string> command) const {
  command.insert(command.begin(), {"tmux", "-S", socket_});
  RunQuietly(std::move(command));
}

testing::PtyOptions Multiplexer::options() const {
  testing::PtyOptions o = testing::PtyOptions::Sized(stack_.columns, stack_.rows);
  o.environment = {{"TERM", kOuterTerm}, {"LANG", stack_.lang}};
  if (*stack_.colourTerm != '\0') o.environment.emplace_back("COLORTERM", stack_.colourTerm);
  if (stack_.kind == Kind::kScreen) {
    o.environment.emplace_back("SCREENDIR", screenDir_);
    o.environment.emplace_back("SYSSCREENRC", "/dev/null");
  }
  o.wrapper = wrapper_;
  return o;
}

}  // namespace zz::e2e
