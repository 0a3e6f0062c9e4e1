#include "core/config/configuration_file.h"

#include <utility>

#include "core/config/configuration_format.h"
#include "dosfile/error_codes.h"

namespace zz::core {

namespace {

// Remembers the first problem of a load, so the main menu can name it.
void NoteProblem(const dosfile::FileServices& files, LoadProblem& problem,
                 LoadProblem::Stage stage) {
  if (problem.code != 0 || files.FileErrorCode() == 0) return;
  problem.code = files.FileErrorCode();
  problem.cause = files.FileErrno();
  problem.stage = stage;
}

}  // namespace

ConfigurationLoad LoadConfigurationFile(dosfile::FileServices& files, const std::string& name,
                                        ColourScheme& scheme, PaletteTable& palette) {
  ConfigurationLoad load;
  LoadProblem& problem = load.problem;
  problem.fileName = name;

  // A missing file is created at once with the colours held now, without a palette line.
  if (!files.FileExists(name)) {
    NoteProblem(files, problem, LoadProblem::Stage::kRead);
    files.ReplaceFile(name, ElementLines(scheme));
    NoteProblem(files, problem, LoadProblem::Stage::kCreate);
  }

  dosfile::Handle handle = dosfile::kNoFile;
  // Opened for reading only: a file the user made read-only still gives its colours.
  files.OpenFile(name, handle, dosfile::FileServices::Access::kReadOnly);
  NoteProblem(files, problem, LoadProblem::Stage::kRead);
  if (handle == dosfile::kNoFile) return load;
  for (;;) {
    std::string line = files.ReadLine(handle, kReadBufferLength);
    if (files.FileError()) {
      // The end of the file is the ordinary end of the loop.
      if (files.FileErrorCode() != dosfile::SystemErrorCode(dosfile::kEndOfFile)) {
        NoteProblem(files, problem, LoadProblem::Stage::kRead);
      }
      break;
    }
    if (ApplyConfigurationLine(std::move(line), scheme, palette)) load.brightBackground = true;
  }
  files.CloseFile(handle);
  return load;
}

std::int16_t WriteConfigurationFile(dosfile::FileServices& files, std::string_view name,
                                    const ColourScheme& scheme, const PaletteTable& palette) {
  files.ReplaceFile(name, ConfigurationText(scheme, palette));
  return files.FileErrorCode();
}

}  // namespace zz::core
