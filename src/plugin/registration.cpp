#include "registration.h"

#include <cstddef>
#include <cstring>

#include "effect_identity.h"

namespace {

// The host's callback takes its texts as unsigned 8-bit strings.
const A_u_char* hostText(const char* text) { return reinterpret_cast<const A_u_char*>(text); }

// Room for the whole text before it is cut: the fixed parts, two integers of at most 11
// characters and a full previous message.
constexpr std::size_t kAboutScratchSize = sizeof kAboutFormat + sizeof kProductFamily +
                                          sizeof kEffectName + 2 * 11 + sizeof kPlatformName +
                                          sizeof kEffectDescription + PF_MAX_EFFECT_MSG_LEN + 1;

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

PF_Err globalSetup(PF_OutData* out_data) {
    out_data->my_version = kEffectVersion;
    out_data->out_flags |= kOutFlags;
    out_data->out_flags2 |= kOutFlags2;
    return PF_Err_NONE;
}

PF_Err aboutBox(PF_InData* in_data, PF_OutData* out_data) {
    // The previous message is read through a terminated copy, so an unterminated one
    // contributes its 255 characters and no more.
    A_char previous[sizeof out_data->return_msg];
    std::memcpy(previous, out_data->return_msg, sizeof previous);
    previous[PF_MAX_EFFECT_MSG_LEN] = '\0';

    A_char text[kAboutScratchSize];
    const PF_ANSICallbacks& ansi = in_data->utils->ansi;
    ansi.sprintf(text, kAboutFormat, kProductFamily, kEffectName, kMajorVersion, kMinorVersion,
                 kPlatformName, kEffectDescription, previous);
    text[PF_MAX_EFFECT_MSG_LEN] = '\0';
    ansi.sprintf(out_data->return_msg, "%s", text);
    return PF_Err_NONE;
}
