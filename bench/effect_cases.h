#pragma once

#include <optional>
#include <string>

namespace pqbench {

// The effect module through MainEntry on our host's smart path, on all threads and on one:
// every mode at blend 0, and every mode that blends at 50% and 100%, at every depth. With a
// baseline module, each case again with that module, in the same run.
void registerEffectCases(const std::optional<std::string>& baselineModule);

}  // namespace pqbench
