// Parameter values at a given time: checked out, read and checked straight back in. The
// results of the host's checkout and check-in are not examined; a record the host leaves
// unfilled reads as zero.
#pragma once

#include "ae_effect.h"

// A fixed-point slider's value (u.fd.value) as a double: value x 2^-16.
double checkoutFixedValue(const PF_InData& in_data, PF_ParamIndex index, A_long what_time,
                          A_long time_step, A_u_long time_scale);

// An integer slider's value (u.sd.value) at the in record's current time.
A_long checkoutSliderValue(const PF_InData& in_data, PF_ParamIndex index);

// A popup's value (u.pd.value) at the in record's current time.
A_long checkoutPopupValue(const PF_InData& in_data, PF_ParamIndex index);
