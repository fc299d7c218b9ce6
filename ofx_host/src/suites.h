// The suite tables that our host hands out, one per suite and version.
#pragma once

#include "ofx_image_effect.h"
#include "ofx_memory.h"
#include "ofx_message.h"
#include "ofx_multithread.h"
#include "ofx_param.h"
#include "ofx_property.h"

namespace pqofx::detail {

const OfxPropertySuiteV1& propertySuite();
const OfxImageEffectSuiteV1& imageEffectSuite();
const OfxParameterSuiteV1& parameterSuite();
const OfxMemorySuiteV1& memorySuite();
const OfxMultiThreadSuiteV1& multiThreadSuite();
const OfxMessageSuiteV1& messageSuiteV1();
const OfxMessageSuiteV2& messageSuiteV2();

}  // namespace pqofx::detail
