// What an Effect keeps between commands, and the running of one command through MainEntry.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "command_state.h"
#include "pqhost/effect.h"
#include "pqhost/worker_pool.h"

namespace pqhost {

namespace detail {

struct EffectState {
    std::shared_ptr<const Module> module;
    WorkerPool pool;  // before anything that may run on it

    mutable std::mutex mutex;  // guards everything below
    std::vector<Registration> registrations;
    std::optional<GlobalInfo> global;
    std::vector<ParamDefinition> definitions;
    std::vector<PF_ParamDef> values;  // index 0 the layer
    SuiteLedger ledger;
};

// Fills the command's in and out records, callback tables and parameter array from the
// effect's current values and the call's options. `layerWorld`, if set, becomes u.ld of
// parameter 0. The caller then sets what is particular to the command (sizes, images).
void prepareCommand(EffectState& effect, CommandState& command, const PF_EffectWorld* layerWorld,
                    A_long downsample);

struct NullRecords {
    bool in_data = false;
    bool out_data = false;
    bool params = false;
};

// Sends the command through MainEntry with the thread's current command set, and returns its
// log with the effect's answers. The command's suites are added to the effect's ledger.
CommandResult executeCommand(EffectState& effect, CommandState& command, PF_LayerDef* output,
                             void* extra, NullRecords nulls = {});

// The layer parameter record (index 0) with `world`, or no image, as u.ld.
PF_ParamDef layerParam(const PF_EffectWorld* world);

}  // namespace detail
}  // namespace pqhost
