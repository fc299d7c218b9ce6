// The four expansion amounts that both geometry handlers read, their scaling to the current
// downsampling, and the message for a layer over the size limit.
#pragma once

#include "ae_effect.h"

// In the order of the parameters, "Expand Right", "Left", "Down" and "Up", the one order of
// the amounts anywhere.
struct ExpansionAmounts {
    A_long right;
    A_long left;
    A_long down;
    A_long up;
};

// Reads the raw amounts (whole pixels at full resolution) in the order left, right, up, down.
ExpansionAmounts readExpansionAmounts(const PF_InData& in_data);

// Each amount times its axis's downsampling num / den, truncated toward zero on its own.
ExpansionAmounts scaleExpansionAmounts(const ExpansionAmounts& raw, const PF_InData& in_data);

// Writes "The layer exceeds maximum size" for the host; it is a notice, not a failure.
void reportLayerTooLarge(const PF_InData& in_data, PF_OutData& out_data);
