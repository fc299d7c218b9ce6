#include <ofxCore.h>
#include <ofxGPURender.h>
#include <ofxImageEffect.h>
#include <ofxMemory.h>
#include <ofxMessage.h>
#include <ofxMultiThread.h>
#include <ofxParam.h>
#include <ofxProperty.h>

#include "named_value.h"
#include "ofx_api_names.h"

// `#name` spells the macro's name, `name` expands it to the standard's value.
std::vector<NamedValue> standardValues() {
#define PARQUELL_STANDARD(name) {#name, valueText(name)},
#define PARQUELL_DOCUMENTED(name, documented) {#name, valueText(documented)},
    return {PARQUELL_OFX_STANDARD_NAMES(PARQUELL_STANDARD)
                PARQUELL_OFX_DOCUMENTED_NAMES(PARQUELL_DOCUMENTED)};
}
