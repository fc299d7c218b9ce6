// Everything the host knows during one command: the records it passed, the images it handed
// out, the options and faults of the call, and the log of what the effect asked. Callbacks
// find it through the thread-local current command that the host sets around MainEntry
// (the effect calls back on the thread that called it) and check `effect_ref` against it.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "ae_smart.h"
#include "ae_suites.h"
#include "pqhost/call_options.h"
#include "pqhost/depth.h"
#include "pqhost/image.h"
#include "pqhost/records.h"
#include "pqhost/worker_pool.h"

namespace pqhost::detail {

struct WorldEntry {
    PF_EffectWorld world;
    Depth depth;
};

struct CommandState {
    CommandState(PF_Cmd command, const CallOptions& callOptions, WorkerPool& workerPool);
    CommandState(const CommandState&) = delete;
    CommandState& operator=(const CommandState&) = delete;

    PF_ProgPtr ref() { return reinterpret_cast<PF_ProgPtr>(this); }
    const HostFaults& faults() const { return options.faults; }
    unsigned iterateThreads() const;

    // A world record handed to the effect, kept at a stable address for the command.
    PF_EffectWorld* handOut(const PF_EffectWorld& world, Depth depth);
    // The image behind a world the effect passes back: one handed out with the same pixels
    // and geometry. Null for a null or unknown world.
    const WorldEntry* findWorld(const PF_EffectWorld* world) const;

    PF_Cmd cmd;
    const CallOptions& options;
    WorkerPool& pool;
    CommandResult log;

    PF_InData in{};
    PF_OutData out{};
    PF_UtilCallbacks utils{};
    SPBasicSuite basic{};

    std::vector<PF_ParamDef> values;  // what checkout_param gives, index 0 the layer
    std::vector<PF_ParamDef> params;  // the array passed to MainEntry (the effect may write it)
    std::vector<PF_ParamDef*> paramPointers;

    // The layer at the render's resolution, and where its pixel (0, 0) lies (smart path).
    const Image* layer = nullptr;
    PF_Point layerPosition{0, 0};
    // Smart render: the image of each id checked out in the pre-render, origins set; when
    // unset (raw commands), the layer for any id.
    std::optional<std::map<A_long, WorldEntry>> layerPixels;
    std::map<A_long, PF_EffectWorld*> checkedOutPixels;
    Image* output = nullptr;  // what checkout_output hands out

private:
    std::deque<WorldEntry> worlds_;
};

// Sets the current command of this thread for its lifetime (restoring the previous one).
class CurrentCommand {
public:
    explicit CurrentCommand(CommandState& state);
    ~CurrentCommand();
    CurrentCommand(const CurrentCommand&) = delete;
    CurrentCommand& operator=(const CurrentCommand&) = delete;

private:
    CommandState* previous_;
};

CommandState* currentCommand();
// The current command if `effect_ref` is its reference, else null.
CommandState* commandFor(PF_ProgPtr effect_ref);

}  // namespace pqhost::detail
