/*
 * Reads one parameter's value through the host: each public function gives readParam a time and a
 * small reader that picks the union member for its kind of control. The two integer functions use
 * the in record's current time, while the fixed-point one takes its time from the caller.
 * readParam returns a copy of the value, so nothing refers to the record after its check-in.
 */
#include "param_checkout.h"

namespace {

// Checks the parameter out into a zeroed record, takes what `read` needs of it before the
// record goes back, and checks it in at once.
template <typename Read>
auto readParam(const PF_InData& in_data, PF_ParamIndex index, A_long what_time, A_long time_step,
               A_u_long time_scale, Read read) {
    PF_ParamDef param{};
    in_data.inter.checkout_param(in_data.effect_ref, index, what_time, time_step, time_scale,
                                 &param);
    const auto value = read(param);
    in_data.inter.checkin_param(in_data.effect_ref, &param);
    return value;
}

}  // namespace

double checkoutFixedValue(const PF_InData& in_data, PF_ParamIndex index, A_long what_time,
                          A_long time_step, A_u_long time_scale) {
    const PF_Fixed value = readParam(in_data, index, what_time, time_step, time_scale,
                                     [](const PF_ParamDef& p) { return p.u.fd.value; });
    // 65536 units make 1.0, so a stored 32768 gives 0.5.
    return static_cast<double>(value) / 65536.0;
}

A_long checkoutSliderValue(const PF_InData& in_data, PF_ParamIndex index) {
    return readParam(in_data, index, in_data.current_time, in_data.time_step, in_data.time_scale,
                     [](const PF_ParamDef& p) { return p.u.sd.value; });
}

A_long checkoutPopupValue(const PF_InData& in_data, PF_ParamIndex index) {
    return readParam(in_data, index, in_data.current_time, in_data.time_step, in_data.time_scale,
                     [](const PF_ParamDef& p) { return p.u.pd.value; });
}
