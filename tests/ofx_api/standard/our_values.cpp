/*
 * Turns every listed name into a pair of its spelling and the value that our own declarations give
 * it, as one half of the comparison in check_main.cpp.
 */
#include "named_value.h"
#include "ofx_api_names.h"
#include "ofx_core.h"
#include "ofx_gpu_render.h"
#include "ofx_image_effect.h"
#include "ofx_memory.h"
#include "ofx_message.h"
#include "ofx_multithread.h"
#include "ofx_param.h"
#include "ofx_property.h"

std::vector<NamedValue> ourValues() {
// `#name` keeps the spelling while valueText picks its overload by the constant's type. The
// trailing comma lets the entries of both lists join into one initializer.
#define PARQUELL_OURS(name) {#name, valueText(name)},
// Drops the documented value: using it here would compare the documentation with itself.
#define PARQUELL_OURS_DOCUMENTED(name, documented) {#name, valueText(name)},
    return {PARQUELL_OFX_STANDARD_NAMES(PARQUELL_OURS)
                PARQUELL_OFX_DOCUMENTED_NAMES(PARQUELL_OURS_DOCUMENTED)};
}
