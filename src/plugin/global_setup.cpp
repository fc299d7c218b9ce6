/*
 * Copies the effect's compile-time version and capability flags into the host's record.
 */
#include "global_setup.h"

#include "effect_identity.h"

PF_Err globalSetup(PF_OutData* out_data) {
    out_data->my_version = kEffectVersion;
    out_data->out_flags |= kOutFlags;
    out_data->out_flags2 |= kOutFlags2;
    return PF_Err_NONE;
}
