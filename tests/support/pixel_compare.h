// Exact comparison of pixels and images, with readable failure messages for GoogleTest.
// Equality is bit for bit, for float too: a NaN equals only the same NaN, and -0.0 differs
// from 0.0, so that a sentinel left in an output never passes as a result.
#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "ae_pixels.h"
#include "pqhost/image.h"

bool operator==(const PF_Pixel& a, const PF_Pixel& b);
bool operator==(const PF_Pixel16& a, const PF_Pixel16& b);
bool operator==(const PF_PixelFloat& a, const PF_PixelFloat& b);

// Channels in the host's order, alpha first; float channels with every digit they carry.
void PrintTo(const PF_Pixel& pixel, std::ostream* os);
void PrintTo(const PF_Pixel16& pixel, std::ostream* os);
void PrintTo(const PF_PixelFloat& pixel, std::ostream* os);

// Compares the width x height pixels of two images of the same depth, each through its own
// rowbytes; padding is not compared. On failure, names the count of differing pixels and the
// first few with their values.
template <typename Pixel>
::testing::AssertionResult imagesEqual(const PF_EffectWorld& actual,
                                       const PF_EffectWorld& expected);

// The same for two of our host's images, which must also be of one depth.
::testing::AssertionResult imagesEqual(const pqhost::Image& actual, const pqhost::Image& expected);
