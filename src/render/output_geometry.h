// The enlarged output's size and place, answered for the classic frame setup and for the smart
// pre-render. Both enlarge the input by the four expansion amounts, scaled to the downsampling,
// and hold each side to kMaxLayerSize; over it, they write the size message for the host.
#pragma once

#include "ae_smart.h"
#include "expansion_rules.h"
#include "host_limits.h"

// Checkout ids under which the smart pre-render requests the input layer.
// Asks only for the layer's largest extent; its pixels are never checked out.
constexpr A_long kExtentCheckoutId = 9999;
// The whole layer extent, checked out as pixels by the smart render.
constexpr A_long kInputCheckoutId = 0;

// Reads the raw amounts (whole pixels at full resolution) in the order left, right, up, down.
ExpansionAmounts readExpansionAmounts(const PF_InData& in_data);

// Each amount times its axis's downsampling num / den, truncated toward zero on its own.
ExpansionAmounts scaleExpansionAmounts(const ExpansionAmounts& raw, const PF_InData& in_data);

// Writes kLayerTooLargeMessage for the host.
void reportLayerTooLarge(const PF_InData& in_data, PF_OutData& out_data);

// Sets the out record's width, height and origin for the layer's image `input`. Always returns
// PF_Err_NONE.
PF_Err frameSetup(const PF_InData& in_data, PF_OutData& out_data, const PF_EffectWorld& input);

// Requests the input over its whole extent and reports the enlarged result rectangle, clipped
// to the host's request. Returns 0 or the first failure of the host's checkout_layer.
PF_Err smartPreRender(const PF_InData& in_data, PF_OutData& out_data, PF_PreRenderExtra& extra);
