/*
 * Decides from a subimage's header alone whether its pixels can be rendered without change, and
 * builds the errors for those that cannot. requireExactRendering checks the sample types first and
 * the colour model second, so a file failing both is reported for its samples. The model comes
 * from the JPEG and TIFF attributes that the image library puts in the spec, with CMYK inks let
 * through when the channels really are the inks.
 */
#include "files/exact_input_check.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "base/cli_error.h"

namespace cli {
namespace {

bool renderedExactly(OIIO::TypeDesc type) {
    return type == OIIO::TypeDesc::UINT8 || type == OIIO::TypeDesc::UINT16 ||
           type == OIIO::TypeDesc::HALF || type == OIIO::TypeDesc::FLOAT;
}

// "32-bit unsigned integer", "64-bit float".
std::string typeText(OIIO::TypeDesc type) {
    const std::string bits = std::to_string(type.size() * 8) + "-bit ";
    if (type.is_floating_point()) return bits + "float";
    return bits + (type.is_signed() ? "signed integer" : "unsigned integer");
}

// OpenImageIO fills channelformats only when channels differ in type; otherwise `format` holds for
// all of them.
OIIO::TypeDesc channelType(const OIIO::ImageSpec& spec, int channel) {
    const auto c = static_cast<std::size_t>(channel);
    return c < spec.channelformats.size() ? spec.channelformats[c] : spec.format;
}

// The first sample type the effect cannot render and the channels stored in it.
void refuseInexactSamples(const std::filesystem::path& path, const OIIO::ImageSpec& spec) {
    for (int c = 0; c < spec.nchannels; ++c) {
        const OIIO::TypeDesc type = channelType(spec, c);
        if (renderedExactly(type)) continue;
        std::string channels;
        // Gathers every channel of the same type for the message, so an RGB half file with a
        // 32-bit "id" channel names only "id". Channels of a second unsuitable type are not
        // mentioned.
        for (int other = 0; other < spec.nchannels; ++other) {
            if (channelType(spec, other) != type) continue;
            const auto o = static_cast<std::size_t>(other);
            const std::string name =
                o < spec.channelnames.size() ? spec.channelnames[o] : std::to_string(other);
            channels += (channels.empty() ? "" : " ") + name;
        }
        throw Failure(quotedPath(path) + " holds " + typeText(type) + " samples (" + channels +
                      "), which the effect cannot render without rounding them: it renders " +
                      "8 and 16-bit unsigned integers, half and 32-bit floats");
    }
}

// The colour model of a TIFF's photometric interpretation that is neither grey nor RGB (nor
// stored as palette or YCbCr, whose decoders give RGB as the file means it); empty otherwise.
std::string_view tiffColourModel(int photometric) {
    switch (photometric) {
        case 0:   // grey, white at zero
        case 1:   // grey
        case 2:   // RGB
        case 3:   // palette
        case 4:   // transparency mask
        case 6:   // YCbCr
        case -1:  // not a TIFF
            return {};
        case 5: return "CMYK";
        case 8: return "CIE L*a*b*";
        case 9: return "ICC L*a*b*";
        case 10: return "ITU L*a*b*";
        case 32803: return "a colour filter array (raw sensor data)";
        case 32844: return "LogL";
        case 32845: return "LogLuv";
        case 34892: return "linear raw";
        default: return "a photometric interpretation the effect does not know";
    }
}

std::string_view colourModelOf(const OIIO::ImageSpec& spec) {
    const std::string jpeg = spec.get_string_attribute("jpeg:ColorSpace");
    if (jpeg == "CMYK" || jpeg == "YCbCrK") return "CMYK";
    // Must come before the TIFF lookup, which calls interpretation 5 CMYK. Separated inks whose
    // channels are not named C, M, Y, K, as when the reader converts them to RGB, still reach that
    // lookup and are refused.
    if (holdsInks(spec)) return {};
    return tiffColourModel(spec.get_int_attribute("tiff:PhotometricInterpretation", -1));
}

constexpr int kSeparatedInks = 5;  // TIFF's photometric interpretation

}  // namespace

// Looks only at the tag, so it also holds while the reader presents the inks as RGB;
// InputImageFile relies on that to know it must reopen the file with raw colour.
bool storesInks(const OIIO::ImageSpec& spec) {
    return spec.get_int_attribute("tiff:PhotometricInterpretation", -1) == kSeparatedInks;
}

// Only the first four names must match, in this order and case, so further channels may follow K.
// The size test keeps std::equal from reading past a shorter list.
bool holdsInks(const OIIO::ImageSpec& spec) {
    const std::vector<std::string> inks{"C", "M", "Y", "K"};
    return storesInks(spec) && spec.channelnames.size() >= inks.size() &&
           std::equal(inks.begin(), inks.end(), spec.channelnames.begin());
}

// Returns the error instead of throwing it, so callers write the throw themselves.
Failure colourModelRefusal(const std::filesystem::path& path, std::string_view model) {
    return Failure(quotedPath(path) + " is in the " + std::string(model) +
                   " colour model, which the effect does not render (it renders grey and " +
                   "RGB) and the tool does not convert: convert it to RGB first");
}

void requireExactRendering(const std::filesystem::path& path, const OIIO::ImageSpec& spec) {
    refuseInexactSamples(path, spec);
    const std::string_view model = colourModelOf(spec);
    if (!model.empty()) throw colourModelRefusal(path, model);
}

}  // namespace cli
