/*
 * Calls paramsSetup with a fake add_param callback and checks the six definitions it hands over,
 * byte for byte. The callback writes into a log that the fixture owns and reaches through a global
 * pointer; the log can also refuse a chosen call. Expected records are built on their own from
 * literal values, so a change in the module's definitions has to be repeated here.
 */
#include "param_index.h"
#include "parameters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// What the host was asked to add, and when to refuse.
struct AddParamLog {
    std::vector<PF_ParamDef> added;
    std::vector<PF_ParamIndex> indices;
    std::size_t refuseCall = 0;  // 1-based; 0 accepts all
    PF_Err refusal = PF_Err_NONE;
};
// The callback has no parameter for the test's own data, so the log is reached through this
// pointer, which is valid only while a fixture is set up.
AddParamLog* gLog = nullptr;

PF_Err recordAddParam(PF_ProgPtr, PF_ParamIndex index, PF_ParamDefPtr def) {
    gLog->indices.push_back(index);
    // Byte for byte, padding included: the host sees the whole record.
    gLog->added.emplace_back();
    std::memcpy(&gLog->added.back(), def, sizeof *def);
    // The size is read after the append, so it is the 1-based number of this call. It is at least
    // 1, which is why a refuseCall of 0 never matches.
    return gLog->added.size() == gLog->refuseCall ? gLog->refusal : PF_Err_NONE;
}

// Expects a zeroed record: the minimums, the value and the default are left at 0.
void setExpand(PF_ParamDef& def, A_long id, const char* name) {
    def.uu.id = id;
    def.param_type = PF_Param_SLIDER;
    std::strcpy(def.name, name);
    def.u.sd.valid_max = 20000;
    def.u.sd.slider_max = 400;
}

// The host's view of the six definitions, written member by member into zeroed records.
std::vector<PF_ParamDef> expectedDefinitions() {
    std::vector<PF_ParamDef> defs(6);
    setExpand(defs[0], 1, "Expand Right");
    setExpand(defs[1], 2, "Expand Left");
    setExpand(defs[2], 3, "Expand Down");
    setExpand(defs[3], 4, "Expand Up");

    PF_ParamDef& tiling = defs[4];
    tiling.uu.id = 5;
    tiling.param_type = PF_Param_POPUP;
    std::strcpy(tiling.name, "Tiling");
    tiling.flags = 0x42;
    tiling.u.pd.value = 1;
    // The count includes the separator entry "(-", which takes a number like any choice.
    tiling.u.pd.num_choices = 17;
    tiling.u.pd.dephault = 1;

    PF_ParamDef& blend = defs[5];
    blend.uu.id = 6;
    blend.param_type = PF_Param_FIX_SLIDER;
    std::strcpy(blend.name, "Blend Borders");
    blend.flags = 0x20;
    // In 16.16 fixed point 65536 is 1.0.
    blend.u.fd.valid_max = 65536;
    blend.u.fd.slider_max = 65536;
    blend.u.fd.precision = 1;
    blend.u.fd.display_flags = 1;

    return defs;
}

class ParamsSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        gLog = &log;
        std::memset(&in, 0, sizeof in);
        std::memset(&out, 0, sizeof out);
        in.inter.add_param = recordAddParam;
        // An impossible count, so a test can tell whether setup wrote the member.
        out.num_params = -5;
    }
    void TearDown() override { gLog = nullptr; }

    AddParamLog log;
    PF_InData in;
    PF_OutData out;
};

TEST_F(ParamsSetupTest, AppendsTheSixDefinitionsWithEveryOtherByteZero) {
    ASSERT_EQ(paramsSetup(&in, &out), PF_Err_NONE);
    // Six added parameters and the input layer, which holds record 0 without being added.
    EXPECT_EQ(out.num_params, 7);
    EXPECT_EQ(log.indices, std::vector<PF_ParamIndex>(6, -1));

    const std::vector<PF_ParamDef> expected = expectedDefinitions();
    ASSERT_EQ(log.added.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        PF_ParamDef& added = log.added[i];
        // The choice text is checked by value; its address is the module's own.
        if (added.param_type == PF_Param_POPUP) {
            ASSERT_NE(added.u.pd.u.namesptr, nullptr);
            EXPECT_EQ(std::string(added.u.pd.u.namesptr),
                      "Repeat|Checker Flip H|Checker Flip V|Unfold|Checker 180 deg|"
                      "Checker Flip 45 deg|Checker 90 deg CCW|Checker 90 deg CW|Rosette|"
                      "Random|None|(-|Turn CW|Turn CCW|Twist|Slide|Brick");
            // With its text checked, the pointer is cleared to match the zero in the expected
            // record before the bytes are compared.
            added.u.pd.u.namesptr = nullptr;
        }
        EXPECT_EQ(std::memcmp(&added, &expected[i], sizeof added), 0);
    }
}

TEST_F(ParamsSetupTest, RefusalStopsSetupAndLeavesTheCountUnwritten) {
    log.refuseCall = 3;
    log.refusal = PF_Err_OUT_OF_MEMORY;
    EXPECT_EQ(paramsSetup(&in, &out), PF_Err_OUT_OF_MEMORY);
    // The refused third record is in the log as well, since the callback stores it before
    // answering; a fourth would mean that setup went on.
    ASSERT_EQ(log.added.size(), 3u);
    EXPECT_EQ(log.added.back().uu.id, PARAM_EXPAND_DOWN);
    EXPECT_EQ(out.num_params, -5);
}

}  // namespace
