// Registration: what the effect passes to the callback is recorded, and the callback's
// answer is what PluginDataEntryFunction2 sees.
#include <gtest/gtest.h>

#include "fake_effect.h"

namespace {

// Registers an effect through a hand-written entry point and checks that the host records each
// callback call, then checks that global setup stores the version and flags the effect reports.
// The injected registration error travels from the callback through registerTwice into the result.
// The entry point is a plain function that cannot capture anything, so the callback's answer is
// kept in this variable.
PF_Err gCallbackAnswer = PF_Err_NONE;

// Calls the callback once with full data and once with nulls and zeros, but returns only the first
// answer, so the second call cannot change the result.
PF_Err registerTwice(PF_PluginDataPtr inPtr, PF_PluginDataCB2 callback, SPBasicSuite*, const char*,
                     const char*) {
    const auto text = [](const char* s) { return reinterpret_cast<const A_u_char*>(s); };
    gCallbackAnswer =
        callback(inPtr, text("Name"), text("Match"), text("Category"), text("MainEntry"),
                 0x65464B54, 13, 28, 8, text("https://example.com"));
    callback(nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0, nullptr);
    return gCallbackAnswer;
}

TEST(Registration, RecordsEveryCallAndReturnsTheCallbacksAnswer) {
    fake::handler() = nullptr;
    // Pairs the fake module's main entry with registerTwice, so only the registration side is
    // replaced.
    pqhost::Effect effect(pqhost::Module(fake::module().mainEntry(), &registerTwice));
    pqhost::CallOptions options;
    // The fault belongs to the options of this one call; start() below is called without them and
    // succeeds.
    options.faults.registration_error = PF_Err_INTERNAL_STRUCT_DAMAGED;
    const pqhost::RegistrationResult result = effect.registerEffect(options);

    EXPECT_EQ(result.err, PF_Err_INTERNAL_STRUCT_DAMAGED);
    ASSERT_EQ(result.calls.size(), 2u);
    const pqhost::Registration& first = result.calls[0];
    EXPECT_EQ(first.name, "Name");
    EXPECT_EQ(first.match_name, "Match");
    EXPECT_EQ(first.category, "Category");
    EXPECT_EQ(first.entry_point, "MainEntry");
    EXPECT_EQ(first.kind, 0x65464B54);
    EXPECT_EQ(first.api_version_major, 13);
    EXPECT_EQ(first.api_version_minor, 28);
    EXPECT_EQ(first.reserved_info, 8);
    EXPECT_EQ(first.support_url, "https://example.com");
    EXPECT_TRUE(first.handle_matched);
    // The second call passed a null handle instead of the one the host gave, so it does not match,
    // and its null name is recorded as an empty string.
    EXPECT_FALSE(result.calls[1].handle_matched);
    EXPECT_EQ(result.calls[1].name, "");
    EXPECT_EQ(effect.registrations().size(), 2u);
    EXPECT_EQ(effect.start(), PF_Err_NONE);
}

TEST(Registration, GlobalSetupKeepsTheAnswerAndTheOutRecordArrivesAsSet) {
    pqhost::Effect effect = fake::effect(
        [](PF_Cmd cmd, PF_InData*, PF_OutData* out, PF_ParamDef**, PF_LayerDef*, void*) {
            if (cmd == PF_Cmd_GLOBAL_SETUP) {
                out->my_version = 0x000D0600;
                // OR-ing keeps the bit the caller put in through the options: 0x200 | 1 = 0x201.
                out->out_flags |= 0x200;
                out->out_flags2 |= PF_OutFlag2_SUPPORTS_SMART_RENDER;
            }
            return PF_Err_NONE;
        });
    // There is no global info before global setup has run.
    EXPECT_FALSE(effect.globalInfo().has_value());
    pqhost::CallOptions options;
    options.out_data.out_flags = 1;
    ASSERT_EQ(effect.globalSetup(options).err, PF_Err_NONE);
    const auto global = effect.globalInfo();
    ASSERT_TRUE(global.has_value());
    EXPECT_EQ(global->my_version, 0x000D0600u);
    EXPECT_EQ(global->out_flags, 0x201);
    EXPECT_EQ(global->out_flags2, PF_OutFlag2_SUPPORTS_SMART_RENDER);
    // The call asks for no particular path; the smart render flag stored by global setup leads to
    // kSmart, so that command has to come first.
    EXPECT_EQ(effect.renderFrame(pqhost::Image(pqhost::Depth::k8, 1, 1)).path,
              pqhost::RenderPath::kSmart);
}

}  // namespace
