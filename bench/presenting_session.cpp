/*
 * Acts as the host of the machine it owns: each idle call renders the video into a buffer and
 * hands it to the poll callback, which supplies keys or throws Stop. Ticks advance only when one
 * is awaited.
 */
#include "presenting_session.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "core/startup.h"
#include "flow/run.h"

namespace zz::bench {

namespace {

std::string ScratchDirectory() {
  // mkdtemp replaces the X's in place, so the string then holds the real path.
  std::string pattern = (std::filesystem::temp_directory_path() / "zz-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make " + pattern);
  return pattern;
}

}  // namespace

PresentingSession::PresentingSession(terminal::ColourDepth depth)
    : PresentingSession(terminal::OutputRules::OfDepth(depth), pc::Display::VgaColour) {}

PresentingSession::PresentingSession(const terminal::OutputRules& rules, pc::Display display)
    : directory_(ScratchDirectory()),
      machine_(*this, pc::AnswersFor(display)),
      program_(machine_, directory_),
      renderer_(rules) {}

PresentingSession::~PresentingSession() {
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

void PresentingSession::run(core::Screen first, Poll poll) {
  core::StartUp(program_);
  poll_ = std::move(poll);
  // Stop is thrown inside idle and unwinds through the running screen; a screen returning kQuit
  // ends the loop too.
  try {
    for (core::Screen screen = first; screen != core::Screen::kQuit;) {
      screen = flow::RunScreen(program_, screen);
    }
  } catch (const Stop&) {
  }
  poll_ = nullptr;
}

void PresentingSession::idle(pc::Machine& machine) {
  // Cleared even when not presenting, so the poll then gets an empty frame.
  frame_.clear();
  if (presenting_) renderer_.render(machine.video, frame_);
  if (poll_) poll_(machine, frame_);
}

std::uint32_t PresentingSession::tickCount(pc::Machine& /*machine*/) {
  return ticks_;
}

void PresentingSession::awaitNextTick(pc::Machine& /*machine*/) {
  ++ticks_;
}

}  // namespace zz::bench
