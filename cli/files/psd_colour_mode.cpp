/*
 * Takes the colour mode from the fixed header at the start of a Photoshop file and either returns
 * it, for grey and RGB, or throws a refusal that names the model. Nothing past the header is read.
 * The renaming of channels is a separate step on the image's description, for files found to be
 * grey.
 */
#include "files/psd_colour_mode.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <string>

#include "base/cli_error.h"
#include "files/exact_input_check.h"

namespace cli {
namespace {

// The header: signature, version, 6 reserved bytes, channels, rows, columns, depth, then the
// colour mode, all numbers big-endian.
constexpr std::size_t kHeaderBytes = 26;
constexpr std::size_t kModeAt = 24;

// The values are those stored in the header, so they must not be renumbered.
enum Mode : std::uint16_t {
    kBitmap = 0,
    kGrey = 1,
    kIndexed = 2,
    kRgb = 3,
    kCmyk = 4,
    kMultichannel = 7,
    kDuotone = 8,
    kLab = 9,
};

}  // namespace

PsdColourMode checkPsdColourMode(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::array<unsigned char, kHeaderBytes> header{};
    // A short read does not throw; the count of bytes got is tested below, and the zeroed array
    // keeps the signature defined even for an empty or unopened file.
    in.read(reinterpret_cast<char*>(header.data()), header.size());
    // A header cut short is the reader's to report.
    const std::string signature(header.begin(), header.begin() + 4);
    if (static_cast<std::size_t>(in.gcount()) < kHeaderBytes || signature != "8BPS")
        return PsdColourMode::kNotPsd;
    // The high byte comes first: bytes 0 and 3 give 3, which is RGB.
    const auto mode = static_cast<std::uint16_t>(header[kModeAt] << 8 | header[kModeAt + 1]);
    const std::string file = quotedPath(path);
    switch (mode) {
        case kRgb: return PsdColourMode::kRgb;
        case kGrey: return PsdColourMode::kGrey;
        case kCmyk: throw colourModelRefusal(path, "CMYK");
        case kLab: throw colourModelRefusal(path, "CIE L*a*b*");
        case kMultichannel: throw colourModelRefusal(path, "multichannel");
        case kDuotone: throw colourModelRefusal(path, "duotone");
        case kIndexed:
            throw Failure(file + " is in the indexed colour model, whose colours the PSD reader " +
                          "gives wrongly: convert it to RGB first");
        case kBitmap:
            throw Failure(file + " is in the bitmap colour model (a bit a pixel), which the " +
                          "PSD reader converts to RGB: convert it to grey first");
        // The number goes into the message, as there is no name to give: a mode of 5 ends here.
        default:
            throw Failure(file + " is in a colour mode the tool does not know (" +
                          std::to_string(mode) + "): convert it to RGB first");
    }
}

void nameGreyChannels(OIIO::ImageSpec& spec) {
    for (std::size_t c = 0; c < spec.channelnames.size(); ++c) {
        std::string& name = spec.channelnames[c];
        if (name == "I") name = "Y";
        if (name == "A") spec.alpha_channel = static_cast<int>(c);
    }
}

}  // namespace cli
