// A tiny effect written in the test: MainEntry forwards every command to a handler that each
// test sets, so that the host's side of every callback can be checked without the real effect.
#pragma once

#include <functional>

#include "ae_smart.h"
#include "ae_suites.h"
#include "pqhost/pqhost.h"

namespace fake {

using Handler = std::function<PF_Err(PF_Cmd cmd, PF_InData* in, PF_OutData* out,
                                     PF_ParamDef* params[], PF_LayerDef* output, void* extra)>;

// The handler of every fake effect of the process; tests set it before sending commands.
Handler& handler();

// A module whose MainEntry calls handler() and whose registration makes no call.
pqhost::Module module();

// An Effect of that module with `commands` as its handler.
pqhost::Effect effect(Handler commands);

// AcquireSuite through the in record; null when the host gives none.
template <class Suite>
const Suite* acquire(const PF_InData* in, const char* name, A_long version) {
    const void* suite = nullptr;
    if (in->pica_basicP->AcquireSuite(name, version, &suite) != kSPNoError) {
        return nullptr;
    }
    return static_cast<const Suite*>(suite);
}

// Pixel (x, y) of a world the host handed out.
template <class Pixel>
Pixel* pixelAt(const PF_EffectWorld* world, A_long x, A_long y) {
    return reinterpret_cast<Pixel*>(reinterpret_cast<char*>(world->data) + y * world->rowbytes) + x;
}

}  // namespace fake
