#pragma once
// The gallery of predefined colour schemes.
#include "core/program.h"

namespace zz::gallery {

// Returns kMainMenu (Esc) or kColourSelector (Enter).
core::Screen RunColourGallery(core::Program& p);

}  // namespace zz::gallery
