// A Photoshop file's colour mode read from its header before OpenImageIO's reader opens it.
// The reader turns CMYK, multichannel and bitmap files into RGB without any attribute saying
// so, gives an indexed file's colours wrongly (and reads past its buffers on its layers), and
// refuses duotone and L*a*b* files with a bare number. The tool reads grey and RGB files
// alone, converting nothing behind the user's back.
#pragma once

#include <OpenImageIO/imageio.h>

#include <filesystem>

namespace cli {

enum class PsdColourMode {
    kNotPsd,  // the file does not start with the signature; nothing else is read
    kRgb,
    kGrey,
};

// Throws Failure naming the file and its colour model for every mode but grey and RGB.
[[nodiscard]] PsdColourMode checkPsdColourMode(const std::filesystem::path& path);

// The reader gives a grey file's layers as RGB with a third of each row filled, unless asked
// for the file's own values (oiio:RawColor); then it names the channels I and A. Names them as
// the tool's other grey files are named: Y, and A for alpha.
void nameGreyChannels(OIIO::ImageSpec& spec);

}  // namespace cli
