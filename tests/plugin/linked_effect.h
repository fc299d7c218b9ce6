// The effect's own entry points, linked in, driven by our host as the host application drives
// the module.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "entry_points.h"
#include "pqhost/pqhost.h"

class LinkedEffectTest : public ::testing::Test {
protected:
    pqhost::Effect effect{pqhost::Module(&MainEntry, &PluginDataEntryFunction2)};
};

// Two parameter records alike in every member that the host and the effect exchange.
inline bool sameRecord(const PF_ParamDef& a, const PF_ParamDef& b) {
    return a.uu.id == b.uu.id && a.ui_flags == b.ui_flags && a.ui_width == b.ui_width &&
           a.ui_height == b.ui_height && a.param_type == b.param_type &&
           std::memcmp(a.name, b.name, sizeof a.name) == 0 && a.flags == b.flags &&
           std::memcmp(&a.u, &b.u, sizeof a.u) == 0;
}
