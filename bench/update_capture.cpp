/*
 * Steps a session through its keys from a callback, keeping the video state on either side of the
 * last key, and sizes frames with their brackets discounted.
 */
#include "update_capture.h"

#include <string_view>

#include "presenting_session.h"

namespace zz::bench {

namespace {

constexpr std::string_view kBegin = "\x1b[?2026h";
constexpr std::string_view kEnd = "\x1b[?2026l";

}  // namespace

ScreenUpdate CaptureUpdate(core::Screen first, const std::vector<pc::KeyStroke>& setup,
                           pc::KeyStroke key, terminal::ColourDepth depth) {
  PresentingSession session(depth);
  ScreenUpdate update;
  std::size_t next = 0;
  bool sent = false;
  session.run(first, [&](pc::Machine& m, const std::string& frame) {
    // With two setup keys, calls one and two push them, call three copies the state and pushes the
    // key, call four takes the result.
    if (next < setup.size()) {
      m.keyboard.push(setup[next++]);
    } else if (!sent) {
      update.before = m.video;
      m.keyboard.push(key);
      sent = true;
    } else {
      update.after = m.video;
      update.frame = frame;
      throw PresentingSession::Stop{};
    }
  });
  return update;
}

std::size_t WithoutBrackets(const std::string& frame) {
  const std::string_view f = frame;
  // Of 40 bytes with both brackets, 24 count; lacking either, all 40.
  if (f.size() >= kBegin.size() + kEnd.size() && f.starts_with(kBegin) && f.ends_with(kEnd)) {
    return f.size() - kBegin.size() - kEnd.size();
  }
  return f.size();
}

}  // namespace zz::bench
