// Exceptions never reach the host: the entry point runs each command's handling through
// runGuarded, which turns them into host error codes.
#pragma once

#include "ae_effect.h"

#include <new>

// Returns the handling's result, or for an exception that leaves it: PF_Err_OUT_OF_MEMORY for
// std::bad_alloc, the value of a thrown PF_Err (as a missing suite throws 516), and
// PF_Err_BAD_CALLBACK_PARAM for anything else. Locals of the handling, the command's suite
// handler among them, are destroyed before the code is returned.
template <typename Handling>
PF_Err runGuarded(Handling&& handling) noexcept {
    try {
        return handling();
    } catch (const std::bad_alloc&) {
        return PF_Err_OUT_OF_MEMORY;
    } catch (const PF_Err err) {
        return err;
    } catch (...) {
        return PF_Err_BAD_CALLBACK_PARAM;
    }
}
