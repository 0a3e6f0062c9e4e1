#pragma once
// The answers that display identification reads from the BIOS and the adapter's ports.
// A machine is set up with the answers of one kind of display; every question asked is
// counted, so that a caller can tell whether identification probed again.
#include <cstdint>

namespace zz::pc {

struct DisplayAnswers {
  // BIOS byte 0040:0063, the low byte of the CRT controller port: B4h names the monochrome
  // controller at 3B4h, D4h the colour controller at 3D4h.
  std::uint8_t crtPortByte = 0xD4;
  // Whether bit 7 of status port 3BAh toggles (the vertical sync of a Hercules card).
  bool statusBit7Toggles = false;
  // Video BIOS function 1Ah/00h: AL on return (1Ah when the function is known, 0 when not)
  // and the active display code in BL.
  std::uint8_t dccAl = 0;
  std::uint8_t dccActiveDisplay = 0;
  // Video BIOS function 12h with BL = 10h: whether an EGA BIOS answered (BL changed), and
  // then BH (0 = colour mode in effect) and CL (the switch settings).
  bool egaAnswers = false;
  std::uint8_t egaBh = 0;
  std::uint8_t egaCl = 0;
};

struct VideoBiosDcc {
  std::uint8_t al;
  std::uint8_t activeDisplay;
};

struct VideoBiosEgaInfo {
  bool answered;
  std::uint8_t bh;
  std::uint8_t cl;
};

class DisplayProbe {
 public:
  DisplayProbe() = default;
  explicit DisplayProbe(const DisplayAnswers& answers) : answers_(answers) {}

  std::uint8_t crtPortByte() {
    ++questions_;
    return answers_.crtPortByte;
  }
  // One read of status port 3BAh.
  std::uint8_t readMonochromeStatus() {
    ++questions_;
    if (answers_.statusBit7Toggles) statusBit7_ = !statusBit7_;
    return statusBit7_ ? 0x80 : 0x00;
  }
  VideoBiosDcc displayCombination() {
    ++questions_;
    return {answers_.dccAl, answers_.dccActiveDisplay};
  }
  VideoBiosEgaInfo egaInformation() {
    ++questions_;
    return {answers_.egaAnswers, answers_.egaBh, answers_.egaCl};
  }

  long questions() const { return questions_; }
  const DisplayAnswers& answers() const { return answers_; }

 private:
  DisplayAnswers answers_{};
  bool statusBit7_ = false;
  long questions_ = 0;
};

// What identification found, kept for the whole run (0 until it has run).
struct DisplayIdentity {
  std::int16_t monitorType = 0;
  std::uint16_t memorySegment = 0;
  std::uint16_t retracePort = 0;
};

}  // namespace zz::pc
