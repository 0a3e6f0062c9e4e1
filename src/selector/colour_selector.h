#pragma once
// The colour selector: the eleven elements edited one after the other on the colour patch
// beside the live preview.
#include "core/program.h"

namespace zz::selector {

// Entered from the main menu or the gallery: starts at element 1. Returns kSavePrompt.
core::Screen RunColourSelector(core::Program& p);
// Back from the save prompt's Oops (screen and palette already restored): continues at the
// redraw step with the editing state as it was. Returns kSavePrompt.
core::Screen ResumeColourSelector(core::Program& p);
// Three tones of one tick each: 1200 Hz, 1600 Hz, 1200 Hz.
void ErrorBeep(pc::Machine& m);

}  // namespace zz::selector
