/*
 * Keeps the state of one command and lets callbacks find it through a thread-local pointer.
 * CurrentCommand sets that pointer and puts the previous one back, so commands can nest on a
 * thread, while commands on different threads do not see each other.
 */
#include "command_state.h"

#include <algorithm>
#include <thread>

namespace pqhost::detail {

namespace {
thread_local CommandState* tCurrent = nullptr;
}

CommandState::CommandState(PF_Cmd command, const CallOptions& callOptions, WorkerPool& workerPool)
    : cmd(command), options(callOptions), pool(workerPool) {
    log.cmd = command;
}

unsigned CommandState::iterateThreads() const {
    if (options.threads != 0) {
        return options.threads;
    }
    // hardware_concurrency may return 0 when the count is unknown, hence the minimum of 1.
    return std::max(1u, std::thread::hardware_concurrency());
}

PF_EffectWorld* CommandState::handOut(const PF_EffectWorld& world, Depth depth) {
    // Adding at the end of a deque leaves existing elements in place, so pointers handed out
    // earlier stay valid.
    return &worlds_.emplace_back(WorldEntry{world, depth}).world;
}

const WorldEntry* CommandState::findWorld(const PF_EffectWorld* world) const {
    if (world == nullptr) {
        return nullptr;
    }
    for (const WorldEntry& entry : worlds_) {
        const PF_EffectWorld& known = entry.world;
        // Compares contents rather than addresses, so the effect's own copy of a world record is
        // recognised too.
        if (known.data == world->data && known.rowbytes == world->rowbytes &&
            known.width == world->width && known.height == world->height) {
            return &entry;
        }
    }
    return nullptr;
}

CurrentCommand::CurrentCommand(CommandState& state) : previous_(tCurrent) { tCurrent = &state; }

CurrentCommand::~CurrentCommand() { tCurrent = previous_; }

CommandState* currentCommand() { return tCurrent; }

CommandState* commandFor(PF_ProgPtr effect_ref) {
    CommandState* state = tCurrent;
    return state != nullptr && state->ref() == effect_ref ? state : nullptr;
}

}  // namespace pqhost::detail
