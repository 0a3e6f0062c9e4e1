#pragma once
// The configuration file read and written through the file services: the file's road in
// and out, with the format of configuration_format.h.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/config/colour_scheme.h"
#include "dosfile/file_services.h"

namespace zz::core {

// What a configuration load found wrong (code 0: the load went well, or the file has been
// saved since, so that nothing is wrong with it any more).
struct LoadProblem {
  enum class Stage { kCreate, kRead };
  std::int16_t code = 0;
  int cause = 0;  // the system's own error behind the code (an errno value), 0 when none
  Stage stage = Stage::kRead;
  std::string fileName;
};

struct ConfigurationLoad {
  // The first failing file operation's code, with the system's error and the stage.
  LoadProblem problem;
  // A line set an element's background above 7.
  bool brightBackground = false;
};

// Reads the file `name` over `scheme` and `palette`, creating it first from `scheme` (its
// element lines, without a palette line) when it is missing. Problems end the reading
// quietly with what was read until then applied; the first of them is given back.
ConfigurationLoad LoadConfigurationFile(dosfile::FileServices& files, const std::string& name,
                                        ColourScheme& scheme, PaletteTable& palette);
// Replaces the file's content with the element lines of `scheme` and the palette line of
// `palette`. Returns 0, or the error code of the failure (the old file then stays as it
// was; the file services keep the system's error behind it).
std::int16_t WriteConfigurationFile(dosfile::FileServices& files, std::string_view name,
                                    const ColourScheme& scheme, const PaletteTable& palette);

}  // namespace zz::core
