/*
 * Asks whether to save, on a cleared screen that temporarily replaces the colour selector's. The
 * selector's screen is stored first and the default palette loaded, then a loop reads keys and
 * clicks until an answer names the next screen. Oops undoes both steps, so the selector can carry
 * on where it was.
 */
#include "core/save/save_prompt.h"

#include "core/centred_text.h"
#include "core/configuration_in_use.h"
#include "core/palette_and_screen.h"
#include "dosfile/error_codes.h"
#include "mouse/input.h"
#include "pc/attributes.h"
#include "pc/keys.h"
#include "screen/text_screen.h"

namespace zz::core {

namespace {

constexpr std::int16_t kFailureRow = 12;
// A left click answers Y, a right click N; both buttons together stand for nothing.
constexpr std::string_view kClickKeys = "/Y/N";

// Only a to z change: 'y' is 121, less 32 gives 89, 'Y'. Other codes pass through as they are.
char UpperCase(std::uint8_t code) {
  const auto c = static_cast<char>(code);
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

}  // namespace

std::string SaveFailureText(std::string_view fileName, std::int16_t code, int cause) {
  std::string text(fileName);
  text += " was not saved: ";
  text += dosfile::DescribeFileProblem(code, cause);
  if (text.size() > pc::kColumns) text.resize(pc::kColumns);
  return text;
}

Screen RunSavePrompt(Program& p) {
  State& s = p.state;
  // Must come before the clearing, or Oops would bring back a blank screen.
  SaveScreen(p);
  ApplyDefaultPalette(p);
  screen::ClearRegion(p.machine, 1, 1, pc::kRows, pc::kColumns, pc::kGreyOnBlack);
  screen::PrintAt(p.machine, "Save " + s.configFileName + " (Y/N/Oops)", 8, 28, pc::kGreyOnBlack);
  if (s.mousePresent != 0) {
    screen::PrintAt(p.machine, "Click Left=Y, Right=N", 10, 29, pc::kGreyOnBlack);
  }

  for (;;) {
    const pc::KeyStroke key = mouse::GetInput(p.mouse, s.mousePresent, kClickKeys, s.motion);
    // A keystroke without a character is no answer; the prompt keeps waiting.
    if (key.ch == 0) continue;
    const char k = UpperCase(key.ch);
    if (k == 'N' || key.ch == pc::key::kEsc) return Screen::kMainMenu;
    if (k == 'O') {
      RestoreScreen(p);
      // The registers still hold the prompt's default palette, so the restored screen would
      // otherwise show in the wrong colours.
      ApplyPalette(p, s.currentPalette);
      return Screen::kColourSelectorResume;
    }
    if (k == 'Y') {
      const std::int16_t code = WriteConfiguration(p);
      if (code == 0) return Screen::kMainMenu;
      // Clears the row first, so that a shorter message leaves no tail of an earlier, longer one.
      // The loop then waits for another answer.
      screen::ClearRegion(p.machine, kFailureRow, 1, kFailureRow, pc::kColumns, pc::kGreyOnBlack);
      const std::string failure = SaveFailureText(s.configFileName, code, p.files.FileErrno());
      screen::PrintAt(p.machine, failure, kFailureRow, CentredColumn(failure.size()),
                      pc::kGreyOnBlack);
    }
  }
}

}  // namespace zz::core
