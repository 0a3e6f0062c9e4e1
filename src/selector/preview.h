#pragma once
// The imitation of QZ's screen in rows 3 to 23, columns 50 to 80, painted in the colours of
// CurrentScheme.
#include "core/program.h"

namespace zz::selector {

void DrawPreview(core::Program& p);

}  // namespace zz::selector
