#include "support/linux_console.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace zz::testing {

namespace {

// The kernel's own sixteen colours (ANSI numbering), as ESC ] R puts them back.
constexpr std::array<std::uint32_t, 16> kConsoleColours = {
    0x000000, 0xaa0000, 0x00aa00, 0xaa5500, 0x0000aa, 0xaa00aa, 0x00aaaa, 0xaaaaaa,
    0x555555, 0xff5555, 0x55ff55, 0xffff55, 0x5555ff, 0xff55ff, 0x55ffff, 0xffffff};

// The kernel's underline colour: on a colour console an underline shows as cyan ink.
constexpr int kUnderlineColour = 6;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

LinuxConsole::LinuxConsole(int columns, int rows, Display display)
    : display_(display), term_(columns, rows) {
  ownColours();
  // The console starts in its own colours, grey on black.
  sendPen(true);
  out_ += "\x1b[2J";
  sendPen(false);
  term_.write(out_);
  out_.clear();
}

void LinuxConsole::write(std::string_view bytes) {
  split(bytes);
  term_.write(out_);
  out_.clear();
}

void LinuxConsole::text(char c) {
  out_.push_back(c);
}

bool LinuxConsole::escape(char c) {
  if (c == ']') {
    inPalette_ = false;
    return true;
  }
  out_.push_back('\x1b');
  out_.push_back(c);
  return false;
}

// After ESC ]: P and a colour, or R.
bool LinuxConsole::escaped(char c) {
  if (inPalette_) return paletteDigit(c);
  if (c == 'P') {
    paletteDigits_.clear();
    inPalette_ = true;
    return true;
  }
  if (c == 'R') {
    ownColours();
  } else if (notModelled_.empty()) {
    notModelled_ = std::string("ESC ] ") + c;
  }
  return false;
}

void LinuxConsole::controlSequence(ControlSequence sequence) {
  if (sequence.setsPen()) {
    sgr(sequence.parameters());
    sendPen(false);
    return;
  }
  // The erases fill with the console's erase character, in colours of its own.
  const bool erase = sequence.erases();
  if (erase) sendPen(true);
  out_ += "\x1b[";
  out_ += sequence.text;
  if (erase) sendPen(false);
}

// SGR as the kernel's virtual terminal takes it.
void LinuxConsole::sgr(std::string_view parameters) {
  std::size_t at = 0;
  while (true) {
    const std::size_t end = std::min(parameters.find(';', at), parameters.size());
    const std::string_view text = parameters.substr(at, end - at);
    int p = 0;
    if (!text.empty() &&
        std::from_chars(text.data(), text.data() + text.size(), p).ptr != text.data() + text.size())
      p = -1;
    if (p == 0) {
      ink_ = 7;
      ground_ = 0;
      bold_ = underline_ = blink_ = reverse_ = false;
    } else if (p == 1) {
      bold_ = true;
    } else if (p == 4) {
      underline_ = true;
    } else if (p == 5) {
      blink_ = true;
    } else if (p == 7) {
      reverse_ = true;
    } else if (p == 22) {
      bold_ = false;
    } else if (p == 24) {
      underline_ = false;
    } else if (p == 25) {
      blink_ = false;
    } else if (p == 27) {
      reverse_ = false;
    } else if (p >= 30 && p <= 37) {
      ink_ = p - 30;
    } else if (p == 39) {
      ink_ = 7;
    } else if (p >= 40 && p <= 47) {
      ground_ = p - 40;
    } else if (p == 49) {
      ground_ = 0;
    } else if (p >= 90 && p <= 97) {
      // The bright inks are the dark ones in bold, and bold stays on after them.
      ink_ = p - 90;
      bold_ = true;
    } else if (p >= 100 && p <= 107) {
      ground_ = p - 100;
    } else {
      if (notModelled_.empty()) notModelled_ = "SGR " + std::string(text);
      return;  // 38 and 48 take parameters of their own, which the model does not follow
    }
    if (end == parameters.size()) return;
    at = end + 1;
  }
}

bool LinuxConsole::paletteDigit(char c) {
  // The kernel drops the code and the character that broke it.
  if (HexDigit(c) < 0) return false;
  paletteDigits_.push_back(c);
  if (paletteDigits_.size() < 7) return true;
  const auto byte = [&](std::size_t i) {
    return static_cast<std::uint8_t>(16 * HexDigit(paletteDigits_[i]) +
                                     HexDigit(paletteDigits_[i + 1]));
  };
  setColour(HexDigit(paletteDigits_[0]), {byte(1), byte(3), byte(5)});
  return false;
}

void LinuxConsole::ownColours() {
  int i = 0;
  for (const ScreenColour& c : ConsoleOwnColours()) setColour(i++, {c.r, c.g, c.b});
}

void LinuxConsole::setColour(int index, Rgb colour) {
  palette_[static_cast<std::size_t>(index)] = colour;
  if (display_ == Display::kVgaText) {
    // The emulator's palette is the VGA's: every cell of the colour changes with it.
    char code[40];
    std::snprintf(code, sizeof code, "\x1b]4;%d;rgb:%02x/%02x/%02x\a", index, colour.r, colour.g,
                  colour.b);
    out_ += code;
  } else {
    // On a framebuffer the colour is looked up as each cell is drawn: the pen takes the
    // new colour, the cells drawn before keep theirs.
    sendPen(false);
  }
}

// The attribute the kernel builds: the underline colour in place of the ink, reverse
// swapping ink and ground, then bold lighting the ink and blink the ground. Its erase
// character has the pen's ink and ground, blink, and neither bold, underline nor reverse.
void LinuxConsole::sendPen(bool erase) {
  const int ink = underline_ && !erase ? kUnderlineColour : ink_;
  const bool reverse = reverse_ && !erase;
  const int fg = (reverse ? ground_ : ink) | (bold_ && !erase ? 8 : 0);
  const int bg = (reverse ? ink : ground_) | (blink_ ? 8 : 0);
  out_ += "\x1b[0";
  sendColour(fg, false);
  sendColour(bg, true);
  out_ += "m";
}

void LinuxConsole::sendColour(int index, bool background) {
  char code[32];
  if (display_ == Display::kVgaText) {
    std::snprintf(code, sizeof code, ";%d;5;%d", background ? 48 : 38, index);
  } else {
    const Rgb c = palette_[static_cast<std::size_t>(index)];
    std::snprintf(code, sizeof code, ";%d;2;%d;%d;%d", background ? 48 : 38, c.r, c.g, c.b);
  }
  out_ += code;
}

std::array<ScreenColour, 16> ConsoleOwnColours() {
  std::array<ScreenColour, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    ScreenColour& c = colours[i];
    c.indexed = true;
    c.index = static_cast<std::uint8_t>(i);
    c.r = static_cast<std::uint8_t>(kConsoleColours[i] >> 16);
    c.g = static_cast<std::uint8_t>(kConsoleColours[i] >> 8);
    c.b = static_cast<std::uint8_t>(kConsoleColours[i]);
  }
  return colours;
}

ScreenCells BlinkAsBrightGround(ScreenCells cells, const std::array<ScreenColour, 16>& palette) {
  for (ScreenCell& cell : cells.cells) {
    if (!cell.blink || !cell.bg.indexed) continue;
    if (cell.bg.index < 8) cell.bg = palette[cell.bg.index + 8u];
    cell.blink = false;
  }
  return cells;
}

}  // namespace zz::testing
