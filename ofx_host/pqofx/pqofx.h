// Our OpenFX test host: everything a test, tool or benchmark needs to drive a plug-in.
#pragma once

#include "pqofx/binary.h"
#include "pqofx/effect.h"
#include "pqofx/host.h"
#include "pqofx/host_image.h"
#include "pqofx/instance.h"
#include "pqofx/multithread.h"
#include "pqofx/opencl_device.h"
#include "pqofx/pixels.h"
#include "pqofx/plugin.h"
#include "pqofx/property_set.h"
