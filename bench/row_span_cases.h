#pragma once

namespace pqbench {

// The engine's row renderer, which the OpenFX plug-in renders with, on the main frame with
// OpenFX's RGBA pixels: every tiled mode at blend 0 and every mode that blends at 100%, at
// every depth, on one thread and on all (windows of whole rows shared out on the pool).
void registerRowSpanCases();

}  // namespace pqbench
