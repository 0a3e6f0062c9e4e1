#include "ncurses_peer.h"

#include <sys/stat.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <stdexcept>

// Last: curses.h defines macros with ordinary names.
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace zz::bench {

NcursesPeer::NcursesPeer(const std::string& entry, bool utf8) {
  // Wide characters need a UTF-8 locale; the size comes from the environment, as a
  // terminal of 80 x 25 would give it.
  const char* locale = utf8 ? "C.UTF-8" : "C";
  if (std::setlocale(LC_CTYPE, locale) == nullptr)
    throw std::runtime_error(std::string("no locale ") + locale);
  setenv("LINES", "25", 1);
  setenv("COLUMNS", "80", 1);
  out_ = std::tmpfile();
  in_ = std::fopen("/dev/null", "r");
  if (out_ == nullptr || in_ == nullptr) throw std::runtime_error("no files for ncurses");
  screen_ = newterm(entry.c_str(), out_, in_);
  if (screen_ == nullptr) throw std::runtime_error("ncurses cannot start on " + entry);
  set_term(screen_);
  if (LINES != pc::kRows || COLS != pc::kColumns || start_color() != OK) {
    throw std::runtime_error("ncurses has no 80 x 25 screen in colour on " + entry);
  }
  direct_ = tigetflag("RGB") > 0 || COLORS >= (1 << 24);
  // The terminal's own colours where nothing is drawn, so that ncurses need not set any
  // when it leaves the pen in its ordinary state at the end of a refresh. An entry of 8
  // colours has 64 pairs, pair 0 among them, one short of what a screen of all 8 x 8 takes
  // (the colour selector's): there pair 0 must draw two of them.
  if (COLORS > 8) {
    use_default_colors();
  } else {
    ownColours_ = {COLOR_WHITE, COLOR_BLACK};
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  }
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

int NcursesPeer::pairOf(int foreground, int background,
                        const std::set<std::pair<int, int>>& shown) {
  const auto key = std::make_pair(foreground, background);
  if (key == ownColours_) return 0;
  if (const auto found = pairs_.find(key); found != pairs_.end()) return found->second;
  int pair = static_cast<int>(pairs_.size()) + 1;
  if (pair >= COLOR_PAIRS) {
    const auto unused = std::find_if(pairs_.begin(), pairs_.end(), [&](const auto& made) {
      return !shown.contains(made.first) && !lastShown_.contains(made.first);
    });
    if (unused == pairs_.end()) throw std::runtime_error("ncurses has no colour pair left");
    pair = unused->second;
    pairs_.erase(unused);
  }
  if (init_extended_pair(pair, foreground, background) != OK)
    throw std::runtime_error("ncurses cannot make a colour pair");
  pairs_.emplace(key, pair);
  return pair;
}

int NcursesPeer::colourOf(const terminal::PenColour& colour, bool& bold) const {
  using Kind = terminal::PenColour::Kind;
  switch (colour.kind) {
    case Kind::kDefault:
      return -1;
    case Kind::kRgb:
      if (!direct_) throw std::runtime_error("a 24-bit colour on an entry without them");
      return (colour.rgb.r << 16) | (colour.rgb.g << 8) | colour.rgb.b;
    case Kind::kIndexed:
      if (colour.index >= 8 && colour.index < 16 && COLORS < 16) {
        bold = true;
        return colour.index - 8;
      }
      if (colour.index >= COLORS) throw std::runtime_error("a colour the entry does not have");
      return colour.index;
  }
  return -1;
}

std::size_t NcursesPeer::show(const std::array<terminal::CellLook, pc::kCellCount>& looks) {
  set_term(screen_);
  std::array<std::pair<int, int>, pc::kCellCount> colours;
  std::array<bool, pc::kCellCount> bright{};
  std::set<std::pair<int, int>> shown;
  for (std::size_t i = 0; i < looks.size(); ++i) {
    bool brightGround = false;
    colours[i] = {colourOf(looks[i].pen.fg, bright[i]), colourOf(looks[i].pen.bg, brightGround)};
    shown.insert(colours[i]);
  }
  for (int i = 0; i < pc::kCellCount; ++i) {
    const auto at = static_cast<std::size_t>(i);
    const terminal::CellLook& look = looks[at];
    const bool bold = look.pen.bold || bright[at];
    int pair = pairOf(colours[at].first, colours[at].second, shown);
    attr_t attrs = A_NORMAL;
    if (look.pen.blink) attrs |= A_BLINK;
    if (bold) attrs |= A_BOLD;
    if (look.pen.underline) attrs |= A_UNDERLINE;
    if (look.pen.reverse) attrs |= A_REVERSE;
    if (look.alternate) attrs |= A_ALTCHARSET;
    const wchar_t text[2] = {static_cast<wchar_t>(look.glyph), L'\0'};
    cchar_t cell{};
    setcchar(&cell, text, attrs, 0, &pair);
    // The last cell cannot move the cursor on and reports so; it is written all the same.
    mvwadd_wch(stdscr, i / pc::kColumns, i % pc::kColumns, &cell);
  }
  wnoutrefresh(stdscr);
  doupdate();
  lastShown_ = std::move(shown);
  const std::size_t now = written();
  const std::size_t bytes = now - flushed_;
  flushed_ = now;
  return bytes;
}

}  // namespace zz::bench
