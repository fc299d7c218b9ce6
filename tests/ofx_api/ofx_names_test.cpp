/*
 * Checks that the constants of the OpenFX declarations can be told apart, with status codes as one
 * group and action names as another. Both tests work the same way: the constants go into a
 * std::set, which keeps one copy of equal values, and the size of the set is compared with the
 * number of constants listed. The values themselves are not checked here, so a wrong but unique
 * value passes.
 */
#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "ofx_core.h"
#include "ofx_gpu_render.h"
#include "ofx_image_effect.h"

namespace {

// A host and a plug-in tell outcomes and actions apart by these values alone: two that
// collide would answer one action for another.
TEST(OfxNames, StatusCodesAreDistinct) {
    // The list is written by hand: a status missing from it is not checked. A new one goes in here
    // and raises the count below by one.
    const std::set<OfxStatus> codes{kOfxStatOK,
                                    kOfxStatFailed,
                                    kOfxStatErrFatal,
                                    kOfxStatErrUnknown,
                                    kOfxStatErrMissingHostFeature,
                                    kOfxStatErrUnsupported,
                                    kOfxStatErrExists,
                                    kOfxStatErrFormat,
                                    kOfxStatErrMemory,
                                    kOfxStatErrBadHandle,
                                    kOfxStatErrBadIndex,
                                    kOfxStatErrValue,
                                    kOfxStatReplyYes,
                                    kOfxStatReplyNo,
                                    kOfxStatReplyDefault,
                                    kOfxStatErrImageFormat,
                                    kOfxStatGPUOutOfMemory,
                                    kOfxStatGPURenderFailed};
    // Each value that repeats an earlier one shrinks the set by one: if two of the 18 codes were
    // equal, the size would be 17. The failure shows only the sizes, not which codes collided.
    EXPECT_EQ(codes.size(), 18u);
}

// Actions are strings, so distinct here means different text, whatever the names of the constants
// are.
TEST(OfxNames, ActionNamesAreDistinct) {
    // The elements are string_view because a set of const char* would order by address, and two
    // literals with the same text at different addresses would then count as distinct.
    const std::set<std::string_view> actions{kOfxActionLoad,
                                             kOfxActionUnload,
                                             kOfxActionDescribe,
                                             kOfxActionPurgeCaches,
                                             kOfxActionSyncPrivateData,
                                             kOfxActionCreateInstance,
                                             kOfxActionDestroyInstance,
                                             kOfxActionInstanceChanged,
                                             kOfxActionBeginInstanceChanged,
                                             kOfxActionEndInstanceChanged,
                                             kOfxActionBeginInstanceEdit,
                                             kOfxActionEndInstanceEdit,
                                             kOfxImageEffectActionDescribeInContext,
                                             kOfxImageEffectActionGetRegionOfDefinition,
                                             kOfxImageEffectActionGetRegionsOfInterest,
                                             kOfxImageEffectActionGetTimeDomain,
                                             kOfxImageEffectActionGetFramesNeeded,
                                             kOfxImageEffectActionGetClipPreferences,
                                             kOfxImageEffectActionIsIdentity,
                                             kOfxImageEffectActionRender,
                                             kOfxImageEffectActionBeginSequenceRender,
                                             kOfxImageEffectActionEndSequenceRender};
    // 12 general actions and 10 of image effects; a name added to the list must be counted here
    // too.
    EXPECT_EQ(actions.size(), 22u);
}

}  // namespace
