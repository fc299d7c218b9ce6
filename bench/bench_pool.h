// The pool that the all-threads cases share out their work on: the kind of pool our host
// iterates on, started once, so that thread start-up never enters a measurement.
#pragma once

#include "pqhost/worker_pool.h"

namespace pqbench {

inline pqhost::WorkerPool& benchPool() {
    static pqhost::WorkerPool pool;
    return pool;
}

}  // namespace pqbench
