#pragma once
// ncurses drawing the machine's screen, as a program written on it would: the same cells,
// each with the glyph and colours the frame renderer picks for the terminal, on a terminal
// of 80 x 25 of the given terminfo entry, with the cursor left where ncurses likes it (the
// program never shows it). Outside UTF-8 a cell sent in the alternate character set goes
// to ncurses as such (A_ALTCHARSET). Colours the entry does not have are drawn as a
// program on it would draw them: a bright ink as the dark one in bold, a bright ground as
// the dark one. What ncurses writes goes into a file, so the bytes of each refresh can be
// counted.
#include <array>
#include <cstddef>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "pc/cells.h"
#include "terminal/output/cell_look.h"

struct screen;

namespace zz::bench {

class NcursesPeer {
 public:
  // Starts ncurses on the entry, in a UTF-8 locale or in the C locale, and shows its
  // first, cleared screen; throws when it cannot.
  explicit NcursesPeer(const std::string& entry = "xterm-256color", bool utf8 = true);
  ~NcursesPeer();
  NcursesPeer(const NcursesPeer&) = delete;
  NcursesPeer& operator=(const NcursesPeer&) = delete;

  // Draws the cells and refreshes: the bytes ncurses wrote for it.
  std::size_t show(const std::array<terminal::CellLook, pc::kCellCount>& looks);

 private:
  std::size_t written() const;
  // The pair of a foreground and a background colour number; where the entry's pairs are
  // all made, one that neither this screen nor the last shows is made anew for it.
  int pairOf(int foreground, int background, const std::set<std::pair<int, int>>& shown);
  // The entry's colour number for a colour, and whether a bright ink needs bold for it.
  int colourOf(const terminal::PenColour& colour, bool& bold) const;

  std::FILE* out_ = nullptr;
  std::FILE* in_ = nullptr;
  screen* screen_ = nullptr;
  std::size_t flushed_ = 0;
  bool direct_ = false;  // the entry takes 24-bit colours as colour numbers
  // The colours of pair 0: the terminal's own where nothing is drawn; where the entry has
  // too few pairs for every two of its colours, its own grey on black.
  std::pair<int, int> ownColours_{-1, -1};
  // The colour pairs made, by foreground and background colour number. A pair is changed
  // only where no cell on the screen or to be drawn has it, so ncurses has no cells to
  // repaint for a redefinition.
  std::map<std::pair<int, int>, int> pairs_;
  std::set<std::pair<int, int>> lastShown_;
};

}  // namespace zz::bench
