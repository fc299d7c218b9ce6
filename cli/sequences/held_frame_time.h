// A frame held from another (`--missing-frames hold`) is a frame of its own in the sequence:
// its header tells its own time and place, never those of the frame whose pixels it shows.
#pragma once

#include <OpenImageIO/imageio.h>

#include <cstdint>
#include <optional>

namespace cli {

// An SMPTE time code as OpenEXR and DPX hold it: hours, minutes, seconds and frames in binary
// coded decimal, with flags (drop frame among them) between the digits.
using TimeCodeBits = std::uint32_t;

// `bits` moved on by `frames` (negative: back) at `rate` frames a second, counted as the time
// code counts (dropping frame numbers where its flag says so, at 29.97), round a day; the flags
// kept. Nothing for digits that are no time code at that rate, or a rate over the 30 frames a
// second that its digits count.
std::optional<TimeCodeBits> movedTimeCode(TimeCodeBits bits, double rate, int frames);

// Makes `spec`, the header of frame `source`'s input, the header of frame `held`, which
// renders from it: its time code ("smpte:TimeCode", DPX's too) moved on by the frames between
// them at the header's rate ("FramesPerSecond", else DPX's film or television frame rate), its
// key code ("smpte:KeyCode") by their perforations, DPX's frame position by their count, and
// a DPX frame id that ends in `source`'s number given `held`'s instead. A field that cannot be
// moved so (a time code without a rate, a frame id without the number) is left out.
void retimeHeldFrame(OIIO::ImageSpec& spec, int source, int held);

}  // namespace cli
