// A DPX file's header read by the tool before OpenImageIO reads the file. DPX stores its
// samples uncompressed at a place its header gives, and its reader does not check that a
// 10 or 12-bit element's rows are all there: a file cut short reads as whole, the missing rows
// made up. So the bytes every element's rows take, as the header describes them, must all lie
// within the file. Its orientation field is read here too (see dpx_orientation.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace cli {

struct DpxElement {
    unsigned descriptor = 0;  // the components: 50 RGB, 51 RGBA, 6 luma, ...
    unsigned bits = 0;        // bits per sample: 1, 8, 10, 12, 16, 32 or 64
    unsigned packing = 0;     // 0 packed into 32-bit words, 1 and 2 filled (methods A and B)
    unsigned encoding = 0;    // 0 none, 1 run-length
    std::uint64_t dataOffset = 0;
    std::uint64_t lineEndPadding = 0;
};

struct DpxHeader {
    unsigned orientation = 0;  // 0 to 7: how the rows and columns run
    std::uint64_t width = 0;   // pixels per line
    std::uint64_t height = 0;  // lines per element
    std::vector<DpxElement> elements;
};

// Where the orientation field sits in the header: two bytes in the file's byte order.
constexpr std::uint64_t kDpxOrientationOffset = 768;

// The header of a DPX file; nothing for a file that does not start with DPX's magic number.
// Throws Failure naming the file for a DPX file whose header is cut short or holds values
// that no DPX file holds.
std::optional<DpxHeader> readDpxHeader(const std::filesystem::path& path);

// The bytes from an element's data offset that its rows take, as the format lays them out:
// each row starts on a 32-bit word except at 8, 16, 32 and 64 bits; 10-bit samples filled
// three to a word; 12-bit filled one to 16 bits. Nothing for a bit depth the format lacks.
std::optional<std::uint64_t> dpxElementBytes(const DpxHeader& header, const DpxElement& element);

// The header of a DPX file whose elements' rows all lie within the file; nothing for a file
// that is not DPX. Throws Failure naming the file and what is wrong otherwise.
std::optional<DpxHeader> checkDpxStructure(const std::filesystem::path& path);

}  // namespace cli
