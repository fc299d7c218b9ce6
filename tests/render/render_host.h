// Driving the render handlers through our host: an effect instance of the linked-in entry
// points and parameter setters. The engine's own picture of a frame to compare against is
// renderWithKernel's, compared by imagesEqual.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "kernel_runner.h"
#include "output_geometry.h"
#include "pixel_compare.h"
#include "pqhost/pqhost.h"
#include "tile_render_info.h"

// An effect whose parameters are set up (all amounts 0, Repeat, no blend).
std::unique_ptr<pqhost::Effect> startRenderEffect();

void setExpansion(pqhost::Effect& effect, const ExpansionAmounts& amounts);

// blend in 16.16 fixed point: 65536 is 100%.
void setLook(pqhost::Effect& effect, TilingMode mode, PF_Fixed blend);

// Reproducible random pixels of the depth; float channels reach beyond 0..1.
pqhost::Image randomImage(pqhost::Depth depth, A_long width, A_long height, std::uint32_t seed);

// True when every pixel still holds the sentinel that the host filled it with.
bool untouched(const pqhost::Image& image);

// True when every pixel is transparent black (all channels zero).
bool transparentBlack(const pqhost::Image& image);
