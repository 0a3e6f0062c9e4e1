#pragma once
// One PC as the program sees it: display, display probe answers, keyboard, mouse driver,
// timer and speaker. Every operation that needs hardware receives the machine.
#include <cstdint>
#include <optional>

#include "pc/display_probe.h"
#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/mouse_driver.h"
#include "pc/speaker.h"
#include "pc/video.h"

namespace zz::pc {

class Machine {
 public:
  Machine(Host& host, const DisplayAnswers& answers) : probe(answers), host_(&host) {}
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Video video;
  DisplayProbe probe;
  // What display identification found; it runs once and keeps its answer here.
  DisplayIdentity identity;
  Keyboard keyboard;
  MouseDriver mouse;
  Speaker speaker;

  // One pending keystroke without waiting; when none is pending the host gets the chance
  // to present the screen and take in input first.
  std::optional<KeyStroke> readKeyNoWait();
  std::uint32_t tickCount() { return host_->tickCount(*this); }
  void awaitNextTick() { host_->awaitNextTick(*this); }
  void setSpeaker(bool on, std::uint16_t divisor);
  void setTypematic(std::int16_t delayCode, std::int16_t rateCode);
  Host& host() { return *host_; }

 private:
  Host* host_;
};

}  // namespace zz::pc
