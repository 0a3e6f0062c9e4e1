#pragma once
// Brings a terminal up to date with the machine's screen: it remembers what the terminal
// shows and sends only the cells whose look changed (a blank has no visible ink, a full
// block no visible ground), with the shortest cursor moves, only the colours that differ,
// and runs of one character repeated or erased where the terminal can; a row is cleared to
// its end, or the whole window cleared, where that and drawing what then differs is
// shorter. All inside one synchronized-output bracket per frame where the terminal takes
// them. The 80 x 25
// screen sits at the top left of a black ground, as on the PC's display; a terminal too
// small for it gets a notice with its size instead.
#include <array>
#include <string>
#include <vector>

#include "pc/cells.h"
#include "pc/video.h"
#include "terminal/output/cell_look.h"
#include "terminal/output/colour.h"
#include "terminal/output/glyph_set.h"
#include "terminal/output/output_rules.h"

namespace zz::terminal {

class FrameRenderer {
 public:
  // How far the black ground is written out as blanks where a clear cannot make it.
  static constexpr int kPaintedColumns = 3 * pc::kColumns;
  static constexpr int kPaintedRows = 3 * pc::kRows;

  explicit FrameRenderer(const OutputRules& rules);
  explicit FrameRenderer(ColourDepth depth) : FrameRenderer(OutputRules::OfDepth(depth)) {}
  FrameRenderer(const FrameRenderer&) = delete;
  FrameRenderer& operator=(const FrameRenderer&) = delete;

  ColourDepth depth() const { return output_.depth; }
  // The terminal's size in columns and rows; the next frame is drawn whole.
  void resize(int columns, int rows);
  // The terminal's contents are unknown (a fresh start, a resume): draw whole next time.
  void invalidate() { whole_ = true; }
  bool tooSmall() const { return columns_ < pc::kColumns || rows_ < pc::kRows; }
  // Inside tmux: whether its status line takes a row, so that the notice of a too small
  // window advises turning it off. The notice is drawn again where that changes it.
  void setTmuxStatusLine(bool on);

  // Appends the frame that shows the video state; nothing when the terminal shows it
  // already.
  void render(const pc::Video& video, std::string& out);

 private:
  struct Change {
    int index;
    CellLook look;
  };
  void renderNotice(std::string& out);
  void setTerminalPalette(std::string& out, const pc::Video& video) const;
  // The terminal colours whose colour changed since the last frame, and those a look
  // shows: one bit per colour.
  std::uint16_t changedTerminalColours(const pc::Video& video) const;
  std::uint16_t terminalColoursShown(const CellLook& look) const;
  // The brackets of synchronized output around a frame, where the terminal takes them.
  void beginFrame(std::string& out) const;
  void endFrame(std::string& out) const;
  void clearWhole(std::string& body, const pc::Video& video);
  void eraseMargin(std::string& body);
  void fillMargin(std::string& body);
  void setAlternate(std::string& body, bool on);
  // Whether the look is drawn as it is while the terminal is in (or out of) its alternate
  // character set.
  bool drawsIn(const CellLook& look, bool alternate) const {
    if (look.alternate == alternate) return true;
    return alternate && look.glyph < keptInAlternate_.size() && keptInAlternate_[look.glyph];
  }
  void moveTo(std::string& body, int row, int column);
  // Draws changes [first, first + count) of `total`: one run of cells that all look as
  // `drawn` does.
  void drawRun(std::string& body, const Change* changes, const CellLook& drawn, std::size_t first,
               std::size_t count, std::size_t total);
  // Draws changes [first, end), all on one row, run by run.
  void drawRuns(std::string& body, const Change* changes, std::size_t first, std::size_t end);
  // Draws changes [first, end) of one row, or clears the row from the first blank change on
  // and draws what then differs, whichever is shorter.
  void drawRow(std::string& body, const Change* changes, std::size_t first, std::size_t end);
  void drawChanges(std::string& body, const Change* changes, std::size_t count);
  // After the changes were drawn from `drawnFrom` on: clears the window and draws what
  // differs from the cleared screen instead where that is shorter.
  struct DrawState {
    Pen pen;
    bool alternate;
    int cursorRow, cursorColumn;
  };
  DrawState drawState() const { return {pen_, alternate_, cursorRow_, cursorColumn_}; }
  void setDrawState(const DrawState& s);
  void clearIfShorter(std::string& out, std::size_t drawnFrom, const DrawState& before);
  // The pen a clear is made in to leave `ground` (where the terminal clears in the present
  // background), and the look of the cells it clears.
  Pen erasePen(const PenColour& ground) const;
  CellLook erasedLook() const;
  // Whether a clear can leave the look: a blank with nothing but its ground, where the
  // terminal clears in the present background or the ground is the terminal's own.
  bool erasable(const CellLook& look) const;
  // The look of a cell through the attribute looks worked out for the present colours.
  CellLook lookOf(pc::Cell cell, const pc::Video& video) const;
  void workOutAttributeLooks(const pc::Video& video);

  OutputRules output_;
  GlyphSet glyphs_;
  LookRules lookRules_;
  // The pen of the black ground around the screen.
  Pen border_;
  int columns_ = pc::kColumns;
  int rows_ = pc::kRows;
  bool whole_ = true;
  bool tmuxStatusLine_ = false;
  std::array<CellLook, pc::kCellCount> shown_{};
  // The cells of this frame whose look differs from what the terminal shows.
  std::array<Change, pc::kCellCount> changes_{};
  // The video state of the last frame, to tell cheaply that nothing has changed.
  pc::CellMemory lastCells_{};
  std::array<std::uint8_t, 16> lastPalette_{};
  bool lastBlink_ = false;
  Pen pen_{};
  bool alternate_ = false;  // the terminal is in its alternate character set
  // The ASCII characters the alternate set draws as themselves.
  std::array<bool, 128> keptInAlternate_{};
  // The row, and the whole screen, drawn the other way, to be compared; what the screen
  // shows before a clear is tried.
  std::string rowTrial_;
  std::string wholeTrial_;
  std::array<CellLook, pc::kCellCount> target_{};
  // The look of each attribute under the present palette and blink switch, and whether
  // it hides the character (ink the colour of its ground on a monochrome terminal).
  struct AttributeLook {
    Pen pen;
    bool hidesGlyph = false;
  };
  std::array<AttributeLook, 256> attributeLooks_{};
  // What kind of character each byte shows as, for the attributes' keys.
  enum GlyphKind : std::uint8_t { kBlank, kFullBlock, kOther, kBlankInInk };
  std::array<GlyphKind, 256> glyphKinds_{};
  // Attributes with equal keys look the same on a character of that kind.
  std::array<std::array<std::uint16_t, 256>, 3> keys_{};
  // Whether a cell that changed from `before` looks as it did, told by the attributes'
  // keys; false where only working out its look can tell.
  bool looksUnchanged(pc::Cell before, pc::Cell now) const;
  // The terminal's cursor, 0-based; -1 when unknown.
  int cursorRow_ = -1;
  int cursorColumn_ = -1;
};

// The lines of the notice for a terminal of the given size, each at most `columns` wide.
std::vector<std::string> SmallTerminalNotice(int columns, int rows, bool tmuxStatusLine = false);

}  // namespace zz::terminal
