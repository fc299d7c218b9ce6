// Every test here drives the built module, loaded by path, through our host.
#pragma once

#include "pqhost/pqhost.h"

#include <gtest/gtest.h>

class ModuleTest : public ::testing::Test {
protected:
    pqhost::Effect effect{pqhost::Module::load(PARQUELL_MODULE_PATH)};
};
