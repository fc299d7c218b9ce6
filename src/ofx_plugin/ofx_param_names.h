// The parameters as OpenFX hosts store and show them. Names are what projects store and
// scripts address, so they never change; labels are what the user reads.
//
// "Tiling" is a choice whose option index is the position in tiling_options.h's table;
// "Expand ..." are integers, whole pixels at full resolution; "Blend Borders" is a double in
// percent, 0 to 100.
#pragma once

inline constexpr char kTilingParam[] = "tiling";
inline constexpr char kExpandRightParam[] = "expandRight";
inline constexpr char kExpandLeftParam[] = "expandLeft";
inline constexpr char kExpandDownParam[] = "expandDown";
inline constexpr char kExpandUpParam[] = "expandUp";
inline constexpr char kBlendBordersParam[] = "blendBorders";

inline constexpr char kTilingLabel[] = "Tiling";
inline constexpr char kExpandRightLabel[] = "Expand Right";
inline constexpr char kExpandLeftLabel[] = "Expand Left";
inline constexpr char kExpandDownLabel[] = "Expand Down";
inline constexpr char kExpandUpLabel[] = "Expand Up";
inline constexpr char kBlendBordersLabel[] = "Blend Borders";

// The amounts' range; the slider covers the part a person drags through, and larger values
// up to the maximum (the other host's, which a test holds them to) are typed in.
inline constexpr int kExpandMax = 20000;
inline constexpr int kExpandSliderMax = 400;
inline constexpr double kBlendBordersMaxPercent = 100.0;
