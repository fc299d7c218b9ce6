#include "about_box.h"

#include "effect_identity.h"

#include <cstring>

namespace {

// Room for the whole text before it is cut: the fixed parts, two integers of at most 11
// characters and a full previous message.
constexpr std::size_t kAboutScratchSize = sizeof kAboutFormat + sizeof kProductFamily +
                                          sizeof kEffectName + 2 * 11 + sizeof kPlatformName +
                                          sizeof kEffectDescription + PF_MAX_EFFECT_MSG_LEN + 1;

}  // namespace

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
