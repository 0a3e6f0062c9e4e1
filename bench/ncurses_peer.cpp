#include "ncurses_peer.h"

#include <sys/stat.h>

#include <clocale>
#include <cstdlib>
#include <stdexcept>

#include "pc/cells.h"
#include "terminal/output/cell_look.h"

// Last: curses.h defines macros with ordinary names.
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace zz::bench {

NcursesPeer::NcursesPeer() {
  // Wide characters need a UTF-8 locale; the size comes from the environment, as a
  // terminal of 80 x 25 would give it.
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) throw std::runtime_error("no C.UTF-8");
  setenv("LINES", "25", 1);
  setenv("COLUMNS", "80", 1);
  out_ = std::tmpfile();
  in_ = std::fopen("/dev/null", "r");
  if (out_ == nullptr || in_ == nullptr) throw std::runtime_error("no files for ncurses");
  screen_ = newterm("xterm-256color", out_, in_);
  if (screen_ == nullptr) throw std::runtime_error("ncurses cannot start on xterm-256color");
  set_term(screen_);
  if (LINES != pc::kRows || COLS != pc::kColumns || start_color() != OK || COLORS < 256) {
    throw std::runtime_error("ncurses has no 80 x 25 screen of 256 colours");
  }
  // The terminal's own colours where nothing is drawn, so that ncurses need not set any
  // when it leaves the pen in its ordinary state at the end of a refresh.
  use_default_colors();
  leaveok(stdscr, TRUE);
  curs_set(0);
  wnoutrefresh(stdscr);
  doupdate();
  flushed_ = written();
}

NcursesPeer::~NcursesPeer() {
  if (screen_ != nullptr) {
    set_term(screen_);
    endwin();
    delscreen(screen_);
  }
  if (out_ != nullptr) std::fclose(out_);
  if (in_ != nullptr) std::fclose(in_);
}

std::size_t NcursesPeer::written() const {
  std::fflush(out_);
  struct stat s {};
  if (fstat(fileno(out_), &s) != 0) return flushed_;
  return static_cast<std::size_t>(s.st_size);
}

int NcursesPeer::pairOf(int foreground, int background) {
  const auto key = std::make_pair(foreground, background);
  if (const auto found = pairs_.find(key); found != pairs_.end()) return found->second;
  const int pair = static_cast<int>(pairs_.size()) + 1;
  if (pair >= COLOR_PAIRS || init_extended_pair(pair, foreground, background) != OK) {
    throw std::runtime_error("ncurses has no colour pair left");
  }
  pairs_.emplace(key, pair);
  return pair;
}

std::size_t NcursesPeer::show(const pc::Video& video) {
  set_term(screen_);
  for (int i = 0; i < pc::kCellCount; ++i) {
    const terminal::CellLook look = terminal::LookOf(video.cells[static_cast<std::size_t>(i)],
                                                     video, terminal::ColourDepth::k256);
    int pair = pairOf(look.pen.fg.index, look.pen.bg.index);
    attr_t attrs = A_NORMAL;
    if (look.pen.blink) attrs |= A_BLINK;
    if (look.pen.bold) attrs |= A_BOLD;
    if (look.pen.underline) attrs |= A_UNDERLINE;
    if (look.pen.reverse) attrs |= A_REVERSE;
    const wchar_t text[2] = {static_cast<wchar_t>(look.glyph), L'\0'};
    cchar_t cell{};
    setcchar(&cell, text, attrs, 0, &pair);
    // The last cell cannot move the cursor on and reports so; it is written all the same.
    mvwadd_wch(stdscr, i / pc::kColumns, i % pc::kColumns, &cell);
  }
  wnoutrefresh(stdscr);
  doupdate();
  const std::size_t now = written();
  const std::size_t bytes = now - flushed_;
  flushed_ = now;
  return bytes;
}

}  // namespace zz::bench
