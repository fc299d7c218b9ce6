// A sequence's frames split among the tasks of a farm job, and a task's frames written back as
// the --frames argument that renders them.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "sequences/frame_pattern.h"

namespace cli {

// Frames a task renders unless --chunk says: enough that a task's start (the scheduler's
// dispatch, the tool and its module loaded, its inputs checked) is small beside its frames, and
// few enough that a cancelled or requeued task loses little.
constexpr std::size_t kDefaultChunkFrames = 10;
// The most tasks a job gets by default: Slurm's default MaxArraySize of 1001 allows the
// indices 0 to 1000.
constexpr std::size_t kMostDefaultTasks = 1000;

// kDefaultChunkFrames, or more for a sequence that would otherwise need more than
// kMostDefaultTasks tasks.
std::size_t defaultChunkFrames(std::size_t frames);

// The frames in order, `chunk` to a task (the last may have fewer). A task starts at a frame
// that `hasInput` (unset: every frame) and holds one: a frame whose input is missing and that
// renders from the input before it (--missing-frames hold) stays in the task of that input,
// so that each is the frame that one machine renders.
std::vector<FrameList> chunkFrames(const FrameList& frames, std::size_t chunk,
                                   const std::function<bool(int frame)>& hasInput = {});

// The --frames argument of exactly these frames, in their order: runs of three or more frames
// a constant step apart as "A-B" or "A-B:STEP", the others one by one ("1-19:2,30,40").
std::string frameListArgument(const FrameList& frames);

}  // namespace cli
