// Our minimal effect host: everything a test, tool or benchmark needs to drive a module.
#pragma once

#include "pqhost/call_options.h"
#include "pqhost/depth.h"
#include "pqhost/downsample.h"
#include "pqhost/effect.h"
#include "pqhost/frame_layer.h"
#include "pqhost/host_faults.h"
#include "pqhost/image.h"
#include "pqhost/module.h"
#include "pqhost/records.h"
#include "pqhost/suite_ledger.h"
