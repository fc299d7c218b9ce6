#include "registration.h"

#include "effect_identity.h"

namespace {

// The host's callback takes its texts as unsigned 8-bit strings.
const A_u_char* hostText(const char* text) {
    return reinterpret_cast<const A_u_char*>(text);
}

}  // namespace

PF_Err registerEffect(PF_PluginDataPtr inPtr, PF_PluginDataCB2 inPluginDataCallBackPtr) {
    if (inPluginDataCallBackPtr == nullptr) {
        return PF_Err_BAD_CALLBACK_PARAM;
    }
    return inPluginDataCallBackPtr(inPtr, hostText(kEffectName), hostText(kEffectMatchName),
                                   hostText(kEffectCategory), hostText(kEntryPointName),
                                   kEffectKind, kApiVersionMajor, kApiVersionMinor,
                                   kRegistrationReservedInfo, hostText(kSupportUrl));
}
