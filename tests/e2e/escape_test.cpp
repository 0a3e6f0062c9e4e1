// Esc reaches the program however the terminal stack delivers it: glued to the next key in
// one read, as tmux passes an Esc typed within its escape-time, and through the real GNU
// screen, which holds a lone Esc until the next key while mouse reporting is on.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "e2e/screens.h"
#include "support/pty_session.h"
#include "support/read_file.h"
#include "support/temp_dir.h"
#include "support/vterm_screen.h"

namespace zz::e2e {
namespace {

using testing::EmulatedTerminal;
using testing::PtySession;
using testing::ReadBytes;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kScreenPath = "/usr/bin/screen";
constexpr const char* kTmuxPath = "/usr/bin/tmux";

std::string Fixture(const char* name) {
  return ReadBytes(std::string(ZZ_FIXTURES) + "/" + name);
}

TEST(Escape, EscGluedToYInOneReadSavesFromTheSelector) {
  PtySession session;
  ASSERT_TRUE(session.waitFor([](auto& s) { return ShowsMainMenu(s); })) << session.screen().dump();
  EXPECT_EQ(ReadBytes(session.directory() / "QZ0.CFG"), Fixture("created_default.cfg"));
  session.type("\r");
  ASSERT_TRUE(session.waitFor([](auto& s) { return ShowsColourSelector(s); }))
      << session.screen().dump();
  // One write, so one read: Esc opens the save prompt and y answers it.
  session.type("\x1by");
  ASSERT_TRUE(session.waitFor([](auto& s) { return ShowsMainMenu(s); })) << session.screen().dump();
  EXPECT_EQ(ReadBytes(session.directory() / "QZ0.CFG"), Fixture("saved_default.cfg"));
}

// The real GNU screen or tmux in a pseudo-terminal of its own, its output read through the
// test's terminal emulator: its own configuration file and socket in a fresh directory, so
// nothing of the user's setup is read or touched, and the program in the working directory
// as its only window.
class MultiplexerSession {
 public:
  enum class Kind { kScreen, kTmux };

  MultiplexerSession(const testing::TempDir& dir, Kind kind, const std::string& configuration)
      : screen_(80, 25), kind_(kind), sockets_(dir / "sockets"), work_(dir / "work") {
    std::filesystem::create_directory(sockets_);
    std::filesystem::create_directory(work_);
    chmod(sockets_.c_str(), 0700);
    dir.write("configuration", configuration);
    const std::string rc = (dir / "configuration").string();
    const std::string socket = (sockets_ / "tmux").string();
    std::vector<std::string> command = {kScreenPath, "-c", rc, testing::ProgramPath()};
    if (kind == Kind::kTmux)
      command = {kTmuxPath, "-S", socket, "-f", rc, "new-session", testing::ProgramPath()};
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    child_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (child_ < 0) std::abort();
    if (child_ == 0) {
      if (chdir(work_.c_str()) != 0) _exit(123);
      clearenv();
      setenv("PATH", "/usr/bin:/bin", 1);
      setenv("HOME", dir.str().c_str(), 1);
      setenv("SCREENDIR", sockets_.c_str(), 1);
      setenv("TERM", "xterm-256color", 1);
      setenv("LANG", "C.UTF-8", 1);
      std::vector<char*> argv;
      for (auto& word : command) argv.push_back(word.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }

  ~MultiplexerSession() {
    // The server lives on in a session of its own: screen's is ended by the pid its
    // socket names, tmux's by its own command; then the client.
    if (kind_ == Kind::kScreen) {
      std::error_code ignored;
      for (const auto& entry : std::filesystem::directory_iterator(sockets_, ignored)) {
        const pid_t server = std::atoi(entry.path().filename().c_str());
        if (server > 0) kill(server, SIGKILL);
      }
    } else if (const pid_t killer = fork(); killer == 0) {
      execl(kTmuxPath, "tmux", "-S", (sockets_ / "tmux").c_str(), "kill-server",
            static_cast<char*>(nullptr));
      _exit(127);
    } else if (killer > 0) {
      int status = 0;
      waitpid(killer, &status, 0);
    }
    kill(child_, SIGKILL);
    int status = 0;
    waitpid(child_, &status, 0);
    close(master_);
  }

  void type(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = write(master_, bytes.data(), bytes.size());
      if (n > 0) bytes.remove_prefix(static_cast<std::size_t>(n));
      readOnce(1ms);
    }
  }

  bool waitFor(const std::function<bool(const EmulatedTerminal&)>& shown,
               std::chrono::milliseconds timeout = PtySession::kTimeout) {
    const auto until = Clock::now() + timeout;
    for (;;) {
      if (shown(screen_)) return true;
      if (Clock::now() >= until) return false;
      readOnce(5ms);
    }
  }

  const EmulatedTerminal& screen() const { return screen_; }
  const std::filesystem::path& work() const { return work_; }

 private:
  void readOnce(std::chrono::milliseconds wait) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(wait.count())) <= 0) return;
    std::array<char, 65536> buffer;
    const ssize_t n = read(master_, buffer.data(), buffer.size());
    if (n > 0) {
      screen_.write({buffer.data(), static_cast<std::size_t>(n)});
    } else {
      poll(nullptr, 0, static_cast<int>(wait.count()));  // the client has gone: no spin
    }
  }

  EmulatedTerminal screen_;
  Kind kind_;
  std::filesystem::path sockets_;
  std::filesystem::path work_;
  int master_ = -1;
  pid_t child_ = -1;
};

// The screens by their titles alone: how a multiplexer draws their frames is another test's
// business.
bool TitledMainMenu(const EmulatedTerminal& s) {
  return s.find(4, "Configuration File: QZ0.CFG") > 0 && s.find(1, "Color Selector") == 0;
}
bool TitledColourSelector(const EmulatedTerminal& s) {
  return s.find(1, "Color Selector") > 0;
}

// With screen's default settings (its own TERM=screen), and with the TERM most people give
// it: a lone Esc in the colour selector opens the save prompt within 1.5 s (screen itself
// holds an Esc for its maptimeout of 300 ms), and Y saves.
TEST(Escape, GnuScreenPassesALoneEscToTheSelector) {
  if (access(kScreenPath, X_OK) != 0) GTEST_SKIP() << kScreenPath << " is not installed";
  for (const char* configuration : {"", "term xterm-256color\n"}) {
    SCOPED_TRACE(std::string("screenrc \"") + configuration + "\"");
    testing::TempDir dir;
    MultiplexerSession session(dir, MultiplexerSession::Kind::kScreen, configuration);
    ASSERT_TRUE(session.waitFor([](auto& s) { return TitledMainMenu(s); }))
        << session.screen().dump();
    session.type("\r");
    ASSERT_TRUE(session.waitFor([](auto& s) { return TitledColourSelector(s); }))
        << session.screen().dump();
    session.type("\x1b");
    EXPECT_TRUE(session.waitFor([](auto& s) { return ShowsSavePrompt(s); }, 1500ms))
        << "no save prompt 1.5 s after Esc\n"
        << session.screen().dump();
    ASSERT_TRUE(session.waitFor([](auto& s) { return ShowsSavePrompt(s); }))
        << session.screen().dump();
    session.type("Y");
    ASSERT_TRUE(session.waitFor([](auto& s) { return TitledMainMenu(s); }))
        << session.screen().dump();
    EXPECT_EQ(ReadBytes(session.work() / "QZ0.CFG"), Fixture("saved_default.cfg"));
  }
}

// tmux holds a lone Esc for its escape-time (500 ms by default) and passes Esc and a key
// typed within it as one chunk: Esc, then y 100 ms later, saves.
TEST(Escape, TmuxPassesEscGluedToTheNextKey) {
  if (access(kTmuxPath, X_OK) != 0) GTEST_SKIP() << kTmuxPath << " is not installed";
  testing::TempDir dir;
  // Without the status line the window has the screen's 25 rows.
  MultiplexerSession session(dir, MultiplexerSession::Kind::kTmux, "set -g status off\n");
  ASSERT_TRUE(session.waitFor([](auto& s) { return TitledMainMenu(s); }))
      << session.screen().dump();
  session.type("\r");
  ASSERT_TRUE(session.waitFor([](auto& s) { return TitledColourSelector(s); }))
      << session.screen().dump();
  session.type("\x1b");
  EXPECT_FALSE(session.waitFor([](auto& s) { return ShowsSavePrompt(s); }, 100ms))
      << "tmux passed the Esc before its escape-time";
  session.type("y");
  ASSERT_TRUE(session.waitFor([](auto& s) { return TitledMainMenu(s); }))
      << session.screen().dump();
  EXPECT_EQ(ReadBytes(session.work() / "QZ0.CFG"), Fixture("saved_default.cfg"));
}

}  // namespace
}  // namespace zz::e2e
