// The host's suites that the plug-in calls, fetched afresh for each action from the host that
// the plug-in was given: nothing is cached between actions.
#pragma once

#include <optional>

#include "ofx_core.h"
#include "ofx_image_effect.h"
#include "ofx_message.h"
#include "ofx_multithread.h"
#include "ofx_param.h"
#include "ofx_property.h"

struct HostSuites {
    const OfxPropertySuiteV1* property;
    const OfxImageEffectSuiteV1* imageEffect;
    const OfxParameterSuiteV1* parameter;
    const OfxMultiThreadSuiteV1* multiThread;  // optional: without it, one thread renders
    const OfxMessageSuiteV2* message;          // optional: without it, no size warning shows
};

// Nothing when the host is missing or lacks a suite that every action needs.
std::optional<HostSuites> fetchHostSuites(const OfxHost* host);
