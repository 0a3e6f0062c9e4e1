#include "core/configuration.h"

#include "dosfile/error_codes.h"
#include "screen/devices.h"
#include "screen/strings/text_functions.h"

namespace zz::core {

namespace {

using screen::FieldText;
using screen::LeftText;
using screen::RightText;
using screen::TextLength;
using screen::TextToInt;
using screen::TrimText;

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kPaletteKey = "COLOR_PALETTE";

std::string ElementLines(const ColourScheme& scheme) {
  std::string text;
  for (int element = 1; element <= kElementCount; ++element) {
    text += ElementLine(element, ElementOf(scheme, element));
  }
  return text;
}

// Remembers the first problem of a load, so the main menu can name it.
void NoteProblem(Program& p, LoadProblem::Stage stage) {
  if (p.state.lastLoad.code != 0 || p.files.FileErrorCode() == 0) return;
  p.state.lastLoad.code = p.files.FileErrorCode();
  p.state.lastLoad.cause = p.files.FileErrno();
  p.state.lastLoad.stage = stage;
}

// Reads field n of a value list; false when it is empty or missing, or not a colour.
bool ReadColour(std::string_view rest, std::int16_t n, std::int16_t& colour) {
  std::int16_t start = 0;
  std::int16_t length = 0;
  screen::FindField(rest, ",", n, start, length);
  if (length <= 0) return false;
  const std::int16_t v = TextToInt(screen::MidText(rest, start, length));
  if (v < 0 || v > 15) return false;
  colour = v;
  return true;
}

void ApplyPaletteLine(Program& p, std::string_view line) {
  const std::string_view rest = TrimText(RightText(
      line,
      static_cast<std::int16_t>(TextLength(line) - static_cast<std::int16_t>(kPaletteKey.size()))));
  for (std::int16_t i = 1; i <= 16; ++i) {
    p.state.currentPalette[static_cast<std::size_t>(i - 1)] = TextToInt(FieldText(rest, ",", i));
  }
}

// An element line sets its element's foreground, then its background; a bad value
// abandons the rest of the line with what came before it kept.
void ApplyElementLine(Program& p, std::string_view line) {
  for (int element = 1; element <= kElementCount; ++element) {
    const std::string_view key = ElementKey(element);
    const auto keyLength = static_cast<std::int16_t>(key.size());
    if (LeftText(line, keyLength) != key) continue;
    const std::string_view rest =
        TrimText(RightText(line, static_cast<std::int16_t>(TextLength(line) - keyLength)));
    ColourElement& colours = ElementOf(p.state.currentScheme, element);
    if (!ReadColour(rest, 1, colours.fg)) return;
    if (!ReadColour(rest, 2, colours.bg)) return;
    // Attribute bit 7 must stay a bright-background bit for backgrounds 8 to 15.
    if (colours.bg > 7) screen::SetBlink(p.machine, 0);
    return;  // no key is a prefix of another
  }
}

}  // namespace

std::string ConfigFileNameFor(char configNumber) {
  std::string name = "QZ";
  name += configNumber;
  name += ".CFG";
  return name;
}

std::string ElementLine(int element, const ColourElement& colours) {
  std::string padded(ElementKey(element));
  padded.append(kElementLineWidth, ' ');
  std::string line(LeftText(padded, kElementLineWidth));
  line += screen::IntToText(colours.fg);
  line += ',';
  line += screen::IntToText(colours.bg);
  line += kLineEnd;
  return line;
}

std::string PaletteLine(const PaletteTable& palette) {
  std::string line(kPaletteKey);
  line += ' ';
  for (std::int16_t value : palette) {
    line += screen::IntToText(value);
    line += ',';
  }
  line.pop_back();  // the comma after the last value
  line += kLineEnd;
  return line;
}

void LoadConfiguration(Program& p) {
  State& s = p.state;
  s.currentPalette = kDefaultPalette;
  s.lastLoad = LoadProblem{};
  s.lastLoad.fileName = s.configFileName;

  // A missing file is created at once with the colours held now, without a palette line.
  if (!p.files.FileExists(s.configFileName)) {
    NoteProblem(p, LoadProblem::Stage::kRead);
    p.files.ReplaceFile(s.configFileName, ElementLines(s.currentScheme));
    NoteProblem(p, LoadProblem::Stage::kCreate);
  }

  dosfile::Handle handle = dosfile::kNoFile;
  // Opened for reading only: a file the user made read-only still gives its colours.
  p.files.OpenFile(s.configFileName, handle, dosfile::FileServices::Access::kReadOnly);
  NoteProblem(p, LoadProblem::Stage::kRead);
  if (handle != dosfile::kNoFile) {
    for (;;) {
      std::string line = p.files.ReadLine(handle, kReadBufferLength);
      if (p.files.FileError()) {
        // The end of the file is the ordinary end of the loop.
        if (p.files.FileErrorCode() != dosfile::SystemErrorCode(dosfile::kEndOfFile)) {
          NoteProblem(p, LoadProblem::Stage::kRead);
        }
        break;
      }
      screen::UpperCaseText(line);
      if (LeftText(line, static_cast<std::int16_t>(kPaletteKey.size())) == kPaletteKey) {
        ApplyPaletteLine(p, line);
      } else {
        ApplyElementLine(p, line);
      }
    }
    p.files.CloseFile(handle);
  }

  s.loadedScheme = s.currentScheme;
  if (!s.gallery.empty()) s.gallery.front().scheme = s.currentScheme;
}

std::int16_t WriteConfiguration(Program& p) {
  std::string content = ElementLines(p.state.currentScheme);
  content += PaletteLine(p.state.currentPalette);
  p.files.ReplaceFile(p.state.configFileName, content);
  const std::int16_t code = p.files.FileErrorCode();
  // The file now holds what the program holds: whatever the last load found wrong with
  // it is gone.
  if (code == 0) {
    p.state.lastLoad.code = 0;
    p.state.lastLoad.cause = 0;
  }
  return code;
}

}  // namespace zz::core
