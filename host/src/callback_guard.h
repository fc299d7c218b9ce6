// The host's callbacks are called from the effect's C interface: nothing may escape them.
#pragma once

#include <new>

#include "ae_effect.h"

namespace pqhost::detail {

template <class Body>
PF_Err guarded(Body&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return PF_Err_OUT_OF_MEMORY;
    } catch (...) {
        return PF_Err_INTERNAL_STRUCT_DAMAGED;
    }
}

}  // namespace pqhost::detail
