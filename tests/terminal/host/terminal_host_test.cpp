// The host on a pseudo-terminal: the test plays the terminal, writing what a user types
// and reading what the host shows through a terminal emulator.
#include "terminal/host/terminal_host.h"

#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "pc/displays.h"
#include "pc/mouse_functions.h"
#include "support/vterm_screen.h"

namespace zz::terminal {
namespace {

using namespace std::chrono_literals;

class Pty {
 public:
  Pty() {
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) std::abort();
    reader_ = std::thread([this] { drain(); });
  }
  ~Pty() {
    stop_ = true;
    reader_.join();
    close(slave_);
    close(master_);
  }
  int slave() const { return slave_; }
  void type(std::string_view bytes) const {
    if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      std::abort();
  }
  template <typename F>
  auto withScreen(F f) {
    std::lock_guard lock(mutex_);
    return f(screen_);
  }
  // Waits until the screen shows what the predicate looks for.
  template <typename F>
  bool waitFor(F f) {
    for (int i = 0; i < 500; ++i) {
      if (withScreen(f)) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

 private:
  void drain() {
    std::array<char, 4096> buffer{};
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const ssize_t n = read(master_, buffer.data(), buffer.size());
      if (n <= 0) continue;
      std::lock_guard lock(mutex_);
      screen_.write({buffer.data(), static_cast<std::size_t>(n)});
    }
  }
  int master_ = -1;
  int slave_ = -1;
  std::mutex mutex_;
  testing::EmulatedTerminal screen_{80, 25};
  std::atomic<bool> stop_{false};
  std::thread reader_;
};

Capabilities TrueColour(bool mouse) {
  Capabilities c;
  c.depth = ColourDepth::kTrueColour;
  c.mouse = mouse;
  return c;
}

struct HostOnPty {
  explicit HostOnPty(bool mouse)
      : tty(pty.slave(), pty.slave()),
        host(tty, signals, TrueColour(mouse)),
        machine(host, pc::AnswersFor(pc::Display::VgaColour)) {
    host.attach(machine);
    if (!host.open()) std::abort();
  }
  Pty pty;
  Tty tty;
  SignalEvents signals;
  TerminalHost host;
  pc::Machine machine;
};

// The keyboard buffer holds what the BIOS's held; what is typed while it is full is
// dropped, so a paste cannot keep a screen busy for longer than fifteen keys take.
TEST(TerminalHost, KeysTypedAheadFillTheBufferAndTheRestIsDropped) {
  HostOnPty h(false);
  std::string typed;
  for (int i = 0; i < 150; ++i) typed.push_back(static_cast<char>('a' + i % 26));
  h.pty.type(typed);
  h.machine.tickCount();
  std::string got;
  const auto until = std::chrono::steady_clock::now() + 500ms;
  while (std::chrono::steady_clock::now() < until) {
    h.machine.tickCount();  // so that a poll with nothing returns at the next tick
    if (auto key = h.machine.readKeyNoWait()) got.push_back(static_cast<char>(key->ch));
    EXPECT_LE(h.machine.keyboard.size(), pc::Keyboard::kCapacity);
  }
  EXPECT_EQ(got, typed.substr(0, pc::Keyboard::kCapacity));
}

// A click the program did not look for (a screen that takes no mouse) waits in the
// driver; after the next key, which may lead to a screen that looks for it, the polls
// return at once instead of sleeping.
TEST(TerminalHost, AClickWaitsInTheDriverForTheScreenAfterTheNextKey) {
  HostOnPty h(true);
  h.pty.type("\x1b[<0;10;12M\x1b[<0;10;12m");
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (h.machine.mouse.releaseCount(0) == 0 && std::chrono::steady_clock::now() < until) {
    h.machine.tickCount();
    h.machine.readKeyNoWait();
  }
  ASSERT_EQ(h.machine.mouse.releaseCount(0), 1);
  // Polls that do not ask the driver, until the host sleeps on them.
  for (int i = 0; i < 5; ++i) {
    h.machine.tickCount();
    h.machine.readKeyNoWait();
  }
  h.pty.type("k");
  std::optional<pc::KeyStroke> key;
  while (!key && std::chrono::steady_clock::now() < until) key = h.machine.readKeyNoWait();
  ASSERT_EQ(key, pc::OrdinaryKey('k'));
  // A host that slept now would wake only for the key typed two seconds later.
  std::thread typist([&] {
    std::this_thread::sleep_for(2s);
    h.pty.type("z");
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(h.machine.readKeyNoWait().has_value());
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  typist.join();
  EXPECT_EQ(h.machine.mouse.releaseCount(0), 1) << "the click waits to be read";
}

TEST(TerminalHost, PollingWithNothingToReadSleepsUntilInputArrives) {
  HostOnPty h(false);
  const auto start = std::chrono::steady_clock::now();
  std::thread typist([&] {
    std::this_thread::sleep_for(300ms);
    h.pty.type("k");
  });
  // A program that does not read the clock can change nothing before the key: the poll
  // sleeps until it comes, however long that is.
  const auto key = h.machine.readKeyNoWait();
  const auto waited = std::chrono::steady_clock::now() - start;
  typist.join();
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->ch, 'k');
  EXPECT_GE(waited, 250ms);
}

TEST(TerminalHost, PollingWhileTheClockIsReadWakesAtEachTick) {
  HostOnPty h(false);
  int polls = 0;
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < 500ms) {
    h.machine.tickCount();
    EXPECT_FALSE(h.machine.readKeyNoWait().has_value());
    ++polls;
  }
  // Half a second holds 9 or 10 ticks; a host that spun would poll millions of times.
  EXPECT_GE(polls, 5);
  EXPECT_LE(polls, 14);
}

TEST(TerminalHost, ShowsTheScreenWhenThereIsNothingToRead) {
  HostOnPty h(false);
  h.machine.video.cells[static_cast<std::size_t>(pc::CellIndex(3, 5))] = {0xDB, 0x4E};
  h.machine.tickCount();  // so that the poll returns at the next tick
  h.machine.readKeyNoWait();
  EXPECT_TRUE(h.pty.waitFor([](auto& s) { return s.cell(3, 5).glyph == U'█'; }));
  h.pty.withScreen([](auto& s) {
    EXPECT_TRUE(s.altScreen());
    EXPECT_FALSE(s.cursorVisible());
    EXPECT_TRUE(s.cell(3, 5).fg.rgbIs(0xFF, 0xFF, 0x55));  // a full block shows only its ink
    return 0;
  });
}

TEST(TerminalHost, MouseReportsMoveTheDriverAndTheTerminalIsGivenBack) {
  HostOnPty h(true);
  EXPECT_TRUE(h.machine.mouse.installed);
  EXPECT_EQ(h.machine.mouse.reportedButtons, 2);
  pc::MouseRegisters reset{pc::mouse_function::kReset, 0, 0, 0};
  h.machine.mouse.call(reset);
  const int row = h.machine.mouse.row();
  h.pty.type("\x1b[<35;10;10M\x1b[<35;10;12M\x1b[<0;10;12M\x1b[<0;10;12m");
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (h.machine.mouse.releaseCount(0) == 0 && std::chrono::steady_clock::now() < until)
    h.machine.readKeyNoWait();
  EXPECT_EQ(h.machine.mouse.releaseCount(0), 1);
  EXPECT_EQ(h.machine.mouse.row(), row + 2);
  EXPECT_TRUE(h.machine.keyboard.empty()) << "mouse reports are no keys";
  EXPECT_TRUE(h.pty.waitFor([](auto& s) { return s.mouseMode() == 3 && s.altScreen(); }));

  h.host.close();
  EXPECT_TRUE(h.pty.waitFor(
      [](auto& s) { return s.mouseMode() == 0 && !s.altScreen() && s.cursorVisible(); }));
}

TEST(TerminalHost, EscAloneArrivesAfterItsTimeout) {
  HostOnPty h(false);
  h.pty.type("\x1b");
  std::optional<pc::KeyStroke> key;
  const auto start = std::chrono::steady_clock::now();
  while (!key && std::chrono::steady_clock::now() - start < 5s) key = h.machine.readKeyNoWait();
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(*key, pc::OrdinaryKey(27));
  EXPECT_GE(std::chrono::steady_clock::now() - start, InputDecoder::kEscapeTimeout);
}

// Every way out (the quit, Ctrl+C, the signals, a crash's emergency restore, a suspend)
// sends these bytes: the modes first, so that a restore cut short still leaves the screen;
// the console's colours before the window is cleared (a framebuffer console recolours only
// what is drawn after), the others' after the screen is left.
TEST(TerminalHost, TheWayOutGivesTheTerminalItsOwnColoursBack) {
  struct Case {
    const char* term;
    bool console;
    std::string own;
    std::string giveBack;
    bool beforeClear;
  };
  const std::string kOwn = "\x1b]4;0;rgb:00/00/00\a\x1b]4;1;rgb:cd/00/00\a";
  for (const Case& c :
       {Case{"linux", true, "", "\x1b]R", true}, Case{"xterm", false, kOwn, kOwn, false},
        Case{"xterm", false, "", "", false}}) {
    TerminalFacts facts;
    facts.term = c.term;
    facts.colours = 8;
    facts.linuxConsole = c.console;
    facts.ownPaletteCodes = c.own;
    const std::string bytes = ModesOffBytes(DecideCapabilities(facts));
    const std::size_t clear = bytes.find("\x1b[2J");
    const std::size_t leave = bytes.find("\x1b[?1049l");
    ASSERT_NE(leave, std::string::npos);
    if (c.giveBack.empty()) {
      EXPECT_EQ(bytes.find("\x1b]"), std::string::npos);
    } else if (c.beforeClear) {
      EXPECT_LT(bytes.find(c.giveBack), clear) << c.term;
    } else {
      EXPECT_GT(bytes.find(c.giveBack), leave) << c.term;
    }
  }
}

}  // namespace
}  // namespace zz::terminal
