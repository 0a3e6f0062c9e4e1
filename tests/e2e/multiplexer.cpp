#include "e2e/multiplexer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>

// POSIX has the program declare it; glibc's <unistd.h> does too only with _GNU_SOURCE.
extern char** environ;  // NOLINT(readability-redundant-declaration)

namespace zz::e2e {

namespace {

// Runs a command with its output thrown away and waits for it.
void RunQuietly(std::vector<std::string> args) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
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

// Starts a mosh server that runs the program in the directory, with nothing of this
// process's environment but PATH and HOME; sets the port and key its client needs and the
// detached server's process. False when it did not start.
bool StartMoshServer(const std::string& colours, const std::string& lang,
                     const std::filesystem::path& directory, std::string& port, std::string& key,
                     pid_t& server) {
  const char* path = std::getenv("PATH");
  const char* home = std::getenv("HOME");
  const std::string command =
      std::string("env -i PATH='") + (path != nullptr ? path : "/usr/bin:/bin") + "' HOME='" +
      (home != nullptr ? home : "/") + "' LANG=" + lang + " mosh-server new -c " + colours +
      " -l LANG=" + lang + R"( -- sh -c 'cd "$0" && exec "$1"' ')" + directory.string() + "' '" +
      testing::ProgramPath() + "' 2>&1";
  FILE* out = popen(command.c_str(), "r");
  if (out == nullptr) return false;
  std::string said;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, out) != nullptr) said += buffer;
  pclose(out);
  // MOSH CONNECT <port> <key>, and on stderr [mosh-server detached, pid = <pid>].
  const std::size_t connect = said.find("MOSH CONNECT ");
  const std::size_t detached = said.find("detached, pid = ");
  if (connect == std::string::npos || detached == std::string::npos) return false;
  char portText[16] = {};
  char keyText[64] = {};
  if (std::sscanf(said.c_str() + connect, "MOSH CONNECT %15s %63s", portText, keyText) != 2)
    return false;
  port = portText;
  key = keyText;
  server = static_cast<pid_t>(std::atol(said.c_str() + detached + 16));
  return server > 0;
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
  const char* name = stack.kind == Kind::kTmux     ? "tmux"
                     : stack.kind == Kind::kScreen ? "screen"
                                                   : "mosh";
  *out << name << " with " << stack.setting << ", TERM " << stack.term << ", LANG " << stack.lang
       << ", COLORTERM " << stack.colourTerm << ", " << stack.columns << " x " << stack.rows
       << (stack.outerRgb ? ", outer RGB" : "");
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
  } else if (stack.kind == Kind::kMosh) {
    std::string port;
    if (StartMoshServer(stack.setting, stack.lang, workDirectory, port, moshKey_, moshServer_)) {
      // The client takes the key from its environment; the program's path, which the
      // session adds, is left to the shell as $1.
      wrapper_ = {"sh", "-c", "exec mosh-client 127.0.0.1 " + port, "mosh"};
    } else {
      wrapper_ = {"sh", "-c", "echo mosh-server did not start; sleep 60", "mosh"};
    }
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
  } else if (stack_.kind == Kind::kMosh) {
    // The server hangs the program's terminal up as it ends.
    if (moshServer_ > 0) kill(moshServer_, SIGTERM);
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
  if (stack_.kind == Kind::kMosh) {
    o.environment.emplace_back("MOSH_KEY", moshKey_);
    // What is typed shows when the server has drawn it, not before, as a test compares.
    o.environment.emplace_back("MOSH_PREDICTION_DISPLAY", "never");
  }
  if (stack_.kind == Kind::kScreen) {
    o.environment.emplace_back("SCREENDIR", screenDir_);
    o.environment.emplace_back("SYSSCREENRC", "/dev/null");
  }
  o.wrapper = wrapper_;
  return o;
}

}  // namespace zz::e2e
