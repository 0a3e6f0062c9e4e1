#pragma once
// ncurses drawing the machine's screen, as a program written on it would: the same cells
// (code page 437 glyphs, each attribute's colours through the palette as the frame renderer
// picks them at 256 colours) on an xterm-256color terminal of 80 x 25, with the cursor left
// where ncurses likes it (the program never shows it). What ncurses writes goes into a
// file, so the bytes of each refresh can be counted.
#include <cstddef>
#include <cstdio>
#include <map>
#include <utility>

#include "pc/video.h"

struct screen;

namespace zz::bench {

class NcursesPeer {
 public:
  // Starts ncurses and shows its first, cleared screen; throws when it cannot.
  NcursesPeer();
  ~NcursesPeer();
  NcursesPeer(const NcursesPeer&) = delete;
  NcursesPeer& operator=(const NcursesPeer&) = delete;

  // Draws the video state and refreshes: the bytes ncurses wrote for it.
  std::size_t show(const pc::Video& video);

 private:
  std::size_t written() const;
  int pairOf(int foreground, int background);

  std::FILE* out_ = nullptr;
  std::FILE* in_ = nullptr;
  screen* screen_ = nullptr;
  std::size_t flushed_ = 0;
  // The colour pairs made so far, by foreground and background colour number; a pair is
  // never changed once made, so ncurses has no cells to repaint for a redefinition.
  std::map<std::pair<int, int>, int> pairs_;
};

}  // namespace zz::bench
