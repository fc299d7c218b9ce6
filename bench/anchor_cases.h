#pragma once

namespace pqbench {

// memset of the output on one thread and on all threads, and cv::copyMakeBorder (one thread)
// with the three borders that match Repeat, Unfold and Slide, at every depth.
void registerAnchorCases();

}  // namespace pqbench
