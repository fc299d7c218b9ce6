// An entry point for the render tests that hands each command straight to the render driver
// and output geometry, building the per-command context as the effect's own entry point
// does, so that our host can drive those handlers without the plug-in shell.
#pragma once

#include "pqhost/module.h"

// Parameters set up: the four expansion sliders, the "Tiling" popup and the "Blend Borders"
// fixed-point slider at their effect indices, all starting at 0 except Tiling (Repeat).
// Commands 10, 11, 23 and 24 go to the handlers; a thrown host error is returned.
pqhost::Module renderTestModule();
