/*
 * Loads and starts the effect modules, each on first use and then kept for the whole process, and
 * writes a case's settings into them. Callers share the returned effects, so each must call
 * setEffectParams before it renders.
 */
#include "effect_module.h"

#include <memory>
#include <stdexcept>

#include "param_index.h"
#include "tiling_mode_table.h"

namespace pqbench {

namespace {

// A throw here leaves the caller's static uninitialised, so the next call tries again.
std::unique_ptr<pqhost::Effect> startedEffect(const std::string& path) {
    auto loaded = std::make_unique<pqhost::Effect>(pqhost::Module::load(path));
    if (loaded->start() != PF_Err_NONE) throw std::runtime_error("the effect failed to start");
    return loaded;
}

}  // namespace

pqhost::Effect& sharedEffect() {
    static const std::unique_ptr<pqhost::Effect> effect = startedEffect(PARQUELL_MODULE_PATH);
    return *effect;
}

pqhost::Effect& baselineEffect(const std::string& path) {
    // Only the first call's path counts; later calls get the same effect whatever they pass.
    static const std::unique_ptr<pqhost::Effect> effect = startedEffect(path);
    return *effect;
}

void setEffectParams(pqhost::Effect& effect, A_long expandX, A_long expandY, TilingMode mode,
                     double blendPercent) {
    effect.setParam(PARAM_EXPAND_RIGHT, expandX);
    effect.setParam(PARAM_EXPAND_LEFT, expandX);
    effect.setParam(PARAM_EXPAND_DOWN, expandY);
    effect.setParam(PARAM_EXPAND_UP, expandY);
    effect.setParam(PARAM_TILING, mode);
    effect.setParam(PARAM_BLEND_BORDERS, pqhost::toFixed(blendPercent / 100.0));
}

bool modeBlends(TilingMode mode) { return blendedSeamsOf(mode) != BlendedSeams::None; }

}  // namespace pqbench
