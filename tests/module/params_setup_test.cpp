/*
 * Checks the parameters that the module registers during parameter setup, field by field, and what
 * it does when the host refuses one. The ids, ranges, defaults and popup order are written out as
 * numbers here, so a change to any of them in the module fails the test. The out data starts with
 * a made-up parameter count, which shows whether the module wrote it.
 */
#include "module_fixture.h"
#include "param_index.h"

#include <string>

namespace {

// Taking the array by reference keeps its size, so all 32 bytes are compared and leftovers after
// the first zero are caught too.
void expectEmptyText(const A_char (&text)[32]) {
    EXPECT_EQ(std::string(text, sizeof text), std::string(sizeof text, '\0'));
}

void expectExpandSlider(const pqhost::ParamDefinition& definition, A_long id, const char* name) {
    // Adds the slider's name to any failure, since four sliders share these checks.
    SCOPED_TRACE(name);
    const PF_ParamDef& def = definition.def;
    EXPECT_EQ(def.uu.id, id);
    EXPECT_STREQ(def.name, name);
    EXPECT_EQ(def.param_type, PF_Param_SLIDER);
    EXPECT_EQ(def.flags, 0);
    EXPECT_EQ(def.ui_flags, 0);
    EXPECT_EQ(def.u.sd.value, 0);
    EXPECT_EQ(def.u.sd.valid_min, 0);
    EXPECT_EQ(def.u.sd.valid_max, 20000);
    EXPECT_EQ(def.u.sd.slider_min, 0);
    EXPECT_EQ(def.u.sd.slider_max, 400);
    EXPECT_EQ(def.u.sd.dephault, 0);
    expectEmptyText(def.u.sd.value_str);
    expectEmptyText(def.u.sd.value_desc);
}

TEST_F(ModuleTest, ParamsSetupDefinesSixParametersBehindTheLayer) {
    pqhost::CallOptions options;
    // A value the module would not write itself: it must become 7, the six added parameters plus
    // the layer.
    options.out_data.num_params = 99;
    const pqhost::CommandResult result = effect.paramsSetup(options);
    EXPECT_EQ(result.err, PF_Err_NONE);
    EXPECT_EQ(result.out_data.num_params, 7);
    EXPECT_EQ(result.add_param_calls, 6);
    EXPECT_EQ(result.suites.totalAcquired(), 0);
    EXPECT_EQ(effect.params().size(), 7u);

    const std::vector<pqhost::ParamDefinition> defs = effect.definitions();
    // Stops the test here on a wrong count, because the entries are indexed below.
    ASSERT_EQ(defs.size(), 6u);
    expectExpandSlider(defs[0], 1, "Expand Right");
    expectExpandSlider(defs[1], 2, "Expand Left");
    expectExpandSlider(defs[2], 3, "Expand Down");
    expectExpandSlider(defs[3], 4, "Expand Up");

    const PF_ParamDef& tiling = defs[4].def;
    EXPECT_EQ(tiling.uu.id, 5);
    EXPECT_STREQ(tiling.name, "Tiling");
    EXPECT_EQ(tiling.param_type, PF_Param_POPUP);
    EXPECT_EQ(tiling.flags, 0x42);
    EXPECT_EQ(tiling.ui_flags, 0);
    EXPECT_EQ(tiling.u.pd.value, 1);
    // The separator "(-" takes a place in the count, so "None" is choice 11 and "Turn CW" is
    // choice 13. Choices are numbered from 1, which makes the default "Repeat".
    EXPECT_EQ(tiling.u.pd.num_choices, 17);
    EXPECT_EQ(tiling.u.pd.dephault, 1);
    EXPECT_EQ(defs[4].popup_choices,
              "Repeat|Checker Flip H|Checker Flip V|Unfold|Checker 180 deg|Checker Flip 45 deg|"
              "Checker 90 deg CCW|Checker 90 deg CW|Rosette|Random|None|(-|Turn CW|Turn CCW|"
              "Twist|Slide|Brick");

    const PF_ParamDef& blend = defs[5].def;
    EXPECT_EQ(blend.uu.id, 6);
    EXPECT_STREQ(blend.name, "Blend Borders");
    EXPECT_EQ(blend.param_type, PF_Param_FIX_SLIDER);
    EXPECT_EQ(blend.flags, 0x20);
    EXPECT_EQ(blend.ui_flags, 0);
    EXPECT_EQ(blend.u.fd.value, 0);
    EXPECT_EQ(blend.u.fd.valid_min, 0);
    // The slider holds 16.16 fixed-point values, so 65536 is 1.0.
    EXPECT_EQ(blend.u.fd.valid_max, 65536);
    EXPECT_EQ(blend.u.fd.slider_min, 0);
    EXPECT_EQ(blend.u.fd.slider_max, 65536);
    EXPECT_EQ(blend.u.fd.dephault, 0);
    EXPECT_EQ(blend.u.fd.precision, 1);
    EXPECT_EQ(blend.u.fd.display_flags, 1);
    expectEmptyText(blend.u.fd.value_str);
    expectEmptyText(blend.u.fd.value_desc);
}

TEST_F(ModuleTest, ParamsSetupStopsAtTheFirstRefusal) {
    pqhost::CallOptions options;
    options.out_data.num_params = 99;
    // The third call is refused: three calls are made but only two parameters are added, the
    // second being Expand Left.
    options.faults.refuse_add_param = 3;
    options.faults.add_param_error = PF_Err_INVALID_INDEX;
    const pqhost::CommandResult result = effect.paramsSetup(options);
    EXPECT_EQ(result.err, PF_Err_INVALID_INDEX);
    EXPECT_EQ(result.add_param_calls, 3);
    ASSERT_EQ(result.added_params.size(), 2u);
    EXPECT_EQ(result.added_params[1].def.uu.id, PARAM_EXPAND_LEFT);
    // The count still has its starting value, so it must not be written when setup fails part of
    // the way.
    EXPECT_EQ(result.out_data.num_params, 99);
}

}  // namespace
