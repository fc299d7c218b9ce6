// A host that lacks a suite the plug-in cannot do without. A program of its own: the binary
// keeps the host of its last load, so these hosts must not outlive into other tests.
#include <gtest/gtest.h>

#include "ofx_image_effect.h"
#include "ofx_param.h"
#include "ofx_property.h"
#include "pqofx/pqofx.h"

namespace {

TEST(Refusals, AHostWithoutAnEssentialSuiteIsRefusedAtLoad) {
    for (const char* suite : {kOfxPropertySuite, kOfxImageEffectSuite, kOfxParameterSuite}) {
        SCOPED_TRACE(suite);
        pqofx::Plugin plugin(OFX_PLUGIN_PATH, {.omittedSuites = {suite}});
        EXPECT_EQ(plugin.loadStatus(), kOfxStatErrMissingHostFeature);
        EXPECT_NE(plugin.describe(), kOfxStatOK);
    }
}

}  // namespace
