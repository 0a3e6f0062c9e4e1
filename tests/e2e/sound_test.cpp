// A broken sound set-up costs the program nothing: the tones are made by a child process
// that the program bounds and kills, so keys, signals and the program's memory never
// depend on the sound library. The beeps fall back to the terminal bell.
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/screen_roads.h"
#include "e2e/screens.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"
#include "support/tone_spans.h"

namespace zz::e2e {
namespace {

using testing::PtyOptions;
using testing::PtySession;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

std::string FirstLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// A number field of /proc/<pid>/status, in kB; -1 when there is none.
long StatusKb(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

// The program's processes, found by the directory they run in: the program itself (the
// one whose parent is not among them) and its children.
struct Processes {
  pid_t program = -1;
  std::vector<pid_t> children;
};

Processes Find(const fs::path& directory) {
  std::vector<std::pair<pid_t, pid_t>> found;  // pid, parent
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code error;
    if (fs::read_symlink(entry.path() / "cwd", error) != directory) continue;
    const std::string stat = FirstLine(entry.path() / "stat");
    const auto nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) continue;
    std::istringstream rest(stat.substr(nameEnd + 2));
    std::string state;
    pid_t parent = -1;
    rest >> state >> parent;
    found.emplace_back(std::stoi(name), parent);
  }
  Processes p;
  for (const auto& [pid, parent] : found) {
    const bool parentHere =
        std::any_of(found.begin(), found.end(), [of = parent](auto& f) { return f.first == of; });
    if (!parentHere && FirstLine(fs::path("/proc") / std::to_string(pid) / "comm") == "zurazore")
      p.program = pid;
  }
  for (const auto& [pid, parent] : found)
    if (parent == p.program) p.children.push_back(pid);
  return p;
}

// A child that still runs (not ended and waiting to be reaped).
bool Running(pid_t pid) {
  const std::string stat = FirstLine(fs::path("/proc") / std::to_string(pid) / "stat");
  const auto nameEnd = stat.rfind(')');
  return nameEnd != std::string::npos && stat.size() > nameEnd + 2 && stat[nameEnd + 2] != 'Z';
}

// The tones of a beep as a sound device received them: 16-bit mono samples at 48 kHz,
// which ALSA's file plugin writes out.
constexpr int kRate = 48000;

std::vector<std::int16_t> Samples(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// With a sound device (ALSA's file plugin, which writes what it plays into a file), the
// tones reach it and the bell stays silent.
TEST(Sound, TonesReachTheSoundDevice) {
#ifndef ZZ_HAVE_ALSA
  GTEST_SKIP() << "built without ALSA";
#else
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (alsa == nullptr) GTEST_SKIP() << "no ALSA library on this system";
  dlclose(alsa);
  testing::TempDir device;
  const fs::path played = device / "played.raw";
  device.write("asound.conf", "pcm.!default {\n type file\n slave.pcm { type null }\n file \"" +
                                  played.string() + "\"\n format \"raw\"\n}\n");
  PtyOptions options;
  options.environment.emplace_back("ALSA_CONFIG_PATH", (device / "asound.conf").string());
  PtySession session(options);
  OpenPaletteSelector(session);
  session.type("x");  // 1000, 1600 and 1000 Hz, one tick each
  // The file is whole once the device is closed, a moment after the last tone.
  std::uintmax_t size = 0;
  for (const auto until = Clock::now() + 3s; Clock::now() < until;) {
    session.pump(100ms);
    std::error_code error;
    const std::uintmax_t now = fs::file_size(played, error);
    if (!error && now > 0 && now == size) break;
    size = error ? 0 : now;
  }
  const auto samples = Samples(played);
  const double tick = 65536.0 / 1193182;
  // The divisors are whole numbers, as the program computes them.
  // NOLINTNEXTLINE(bugprone-integer-division)
  const double low = 1193182.0 / (1190000 / 1000), high = 1193182.0 / (1190000 / 1600);
  const auto tones = testing::ToneSpans(samples, kRate);
  ASSERT_EQ(tones.size(), 3u);
  EXPECT_NEAR(tones[0].hz, low, 2);
  EXPECT_NEAR(tones[1].hz, high, 2);
  EXPECT_NEAR(tones[2].hz, low, 2);
  // The first tone lasts until the timer's next tick, the others a tick each.
  EXPECT_LT(tones[0].seconds, tick + 0.002);
  EXPECT_NEAR(tones[1].seconds, tick, 0.002);
  EXPECT_NEAR(tones[2].seconds, tick, 0.002);
  EXPECT_EQ(session.screen().bells(), 0);
  session.type("\x1b");
  EXPECT_TRUE(session.waitFor([](auto& s) { return ShowsColourSelector(s); }, 2s));
#endif
}

// The sound library reads its configuration from /dev/zero: without a bound it eats
// memory and processor time for ever.
TEST(Sound, EndlessConfigurationCostsTheProgramNothing) {
  PtyOptions options;
  options.environment.emplace_back("ALSA_CONFIG_PATH", "/dev/zero");
  PtySession session(options);
  OpenPaletteSelector(session);
  const Processes before = Find(session.directory());
  ASSERT_GT(before.program, 0);
  const long startKb = StatusKb(before.program, "VmHWM");

  session.type("x");  // a key without a function: three tones
  EXPECT_TRUE(session.waitFor([](auto& s) { return s.bells() == 1; }, 1s))
      << "the beep rings, though the set-up is not ready";
  session.pump(300ms);
  const auto esc = Clock::now();
  session.type("\x1b");
  EXPECT_TRUE(session.waitFor([](auto& s) { return ShowsColourSelector(s); }, 2s))
      << "Esc after the beep";
  EXPECT_LT(Clock::now() - esc, 2s);

  // Whatever the sound set-up does, the child that tried it is bounded and then gone.
  session.pump(2500ms);
  const Processes after = Find(session.directory());
  ASSERT_EQ(after.program, before.program);
  for (pid_t child : after.children) EXPECT_FALSE(Running(child)) << "tone child " << child;
  const long peakKb = StatusKb(after.program, "VmHWM");
  EXPECT_LT(peakKb, startKb + 4L * 1024) << "the program's own peak memory, kB";
  EXPECT_LT(session.cpuSeconds(), 1.0);

  // The next beep rings the terminal bell instead.
  session.type("p");
  ASSERT_TRUE(session.waitFor([](auto& s) { return ShowsPaletteSelector(s); }));
  const int bells = session.screen().bells();
  session.type("x");
  EXPECT_TRUE(session.waitFor([&](auto& s) { return s.bells() > bells; }, 2s));
  session.type("\x1b");
  ASSERT_TRUE(session.waitFor([](auto& s) { return ShowsColourSelector(s); }, 2s));
  session.type("\x03");
  const auto status = session.waitExit(2s);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 130);
}

// Where the bell stands in for the sound, each key that beeps rings it once: keys typed
// close together, and keys typed ahead, whose beeps follow one another without a pause.
TEST(Sound, EachBeepRingsTheBellOnce) {
  PtyOptions options;
  options.environment.emplace_back("ALSA_CONFIG_PATH", "/nonexistent/asound.conf");
  PtySession session(options);
  OpenPaletteSelector(session);
  const auto rings = [&](int n) {
    session.waitFor([&](auto& s) { return s.bells() >= n; }, 3s);
    session.pump(400ms);
    return session.screen().bells();
  };
  session.type("x");
  session.pump(300ms);
  session.type("x");
  EXPECT_EQ(rings(2), 2) << "two keys 0.3 s apart";
  session.type("xxxxx");
  EXPECT_EQ(rings(7), 7) << "five keys typed ahead";
}

// The configuration is a FIFO that nobody writes: opening it blocks for ever.
TEST(Sound, BlockedConfigurationLeavesKeysAndSignalsWorking) {
  testing::TempDir fifoDir;
  const fs::path fifo = fifoDir / "asound.conf";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  PtyOptions options;
  options.environment.emplace_back("ALSA_CONFIG_PATH", fifo.string());
  PtySession session(options);
  OpenPaletteSelector(session);
  session.type("x");
  session.pump(300ms);
  session.type("\x1b");
  EXPECT_TRUE(session.waitFor([](auto& s) { return ShowsColourSelector(s); }, 2s))
      << "Esc after the beep";
  session.type("p");
  ASSERT_TRUE(session.waitFor([](auto& s) { return ShowsPaletteSelector(s); }, 2s));
  session.type("x");
  session.pump(100ms);

  const auto sent = Clock::now();
  session.signal(SIGTERM);
  const auto status = session.waitExit(2s);
  ASSERT_TRUE(status.has_value()) << "SIGTERM during a blocked sound set-up";
  EXPECT_LT(Clock::now() - sent, 2s);
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM);
  EXPECT_TRUE(session.modesAsAtStart());
}

}  // namespace
}  // namespace zz::e2e
