/*
 * Gathers the metadata chunks of a PNG, split into those before and those after its image data,
 * and lays out single chunks as bytes. The chunks come either from a PNG on disk or from a
 * one-pixel PNG that OpenImageIO encodes in memory, and both go through the same walk.
 * pngMetadataFor chooses: an input's own chunks are kept with small edits, while without them
 * chunks are made from the spec, and the profile, Exif and XMP are put in separately.
 */
#include "files/png_chunks.h"

#include <OpenImageIO/filesystem.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <memory>
#include <sstream>

#include "base/cli_error.h"

namespace cli {
namespace {

constexpr std::array<unsigned char, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::array<std::string_view, 10> kKeptChunks{"gAMA", "cHRM", "sRGB", "iCCP", "pHYs",
                                                       "tEXt", "zTXt", "iTXt", "tIME", "eXIf"};
constexpr char kIccProfile[] = "ICCProfile";
// The name an iCCP chunk gives a profile carried from another format, as OpenImageIO names it.
constexpr char kIccKeyword[] = "Embedded Profile";
// XMP's keyword in an iTXt chunk, its null after it.
constexpr char kXmpKeyword[] = "XML:com.adobe.xmp";
constexpr std::array<std::string_view, 3> kTextChunks{"tEXt", "zTXt", "iTXt"};

std::uint32_t bigEndian(const unsigned char* bytes) {
    // Each byte is widened before its shift: as a plain int, a first byte of 0x80 or more would be
    // shifted into the sign bit.
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

void putBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFFu));
}

// Calls `chunk(type, data)` for each chunk after the signature, up to IEND; stops early at a
// chunk that runs past the end (a checked file has none).
template <typename Chunk>
void walkChunks(std::istream& in, Chunk&& chunk) {
    std::array<unsigned char, 8> header{};
    while (in.read(reinterpret_cast<char*>(header.data()), header.size())) {
        const std::uint32_t length = bigEndian(header.data());
        const std::string type(reinterpret_cast<const char*>(header.data() + 4), 4);
        if (type == "IEND") return;
        // These are passed over by seeking, so their data is never loaded; the 4 added to the
        // length is the CRC. The callback still hears their type, since IDAT marks where the image
        // begins.
        if (type == "IDAT" || !keptPngChunk(type)) {
            chunk(type, std::string());
            in.seekg(std::streamoff{length} + 4, std::ios::cur);
            continue;
        }
        std::string data(length, '\0');
        if (!in.read(data.data(), static_cast<std::streamsize>(length))) return;
        in.seekg(4, std::ios::cur);  // the CRC, checked before
        chunk(type, std::move(data));
    }
}

PngMetadata keptChunks(std::istream& in) {
    PngMetadata metadata;
    bool afterImage = false;
    walkChunks(in, [&](const std::string& type, std::string data) {
        // Set at the first IDAT and never cleared, so a kept chunk that follows goes to the second
        // list. IDAT itself is not a kept type and ends at the next test.
        if (type == "IDAT") afterImage = true;
        if (!keptPngChunk(type)) return;
        (afterImage ? metadata.afterImage : metadata.beforeImage)
            .push_back({type, std::move(data)});
    });
    return metadata;
}

// The profile as the input holds it, compressed as an iCCP chunk is: libpng's own iCCP
// refuses profiles it judges malformed (an illuminant other than D50), which the input's
// format carried all the same.
std::optional<PngChunk> iccpChunk(const OIIO::ImageSpec& spec) {
    const OIIO::ParamValue* profile = spec.find_attribute(kIccProfile);
    if (profile == nullptr || profile->type().basetype != OIIO::TypeDesc::UINT8 ||
        profile->type().numelements() == 0)
        return std::nullopt;
    const auto* bytes = static_cast<const Bytef*>(profile->data());
    const uLong size = static_cast<uLong>(profile->type().numelements());
    // The bound is the worst case; compress2 replaces it with the size really written, to which
    // the buffer is then cut.
    uLongf packedSize = compressBound(size);
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, bytes, size,
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        throw Failure("cannot compress the colour profile for PNG");
    packed.resize(packedSize);
    // The profile's name, its null, then compression method 0 (deflate).
    std::string data(kIccKeyword, sizeof kIccKeyword);
    data.push_back('\0');
    return PngChunk{"iCCP", data + packed};
}

// A text chunk's data opens with its keyword, so testing the start of the data tests the keyword.
bool writersOwnText(const PngChunk& chunk) {
    return std::find(kTextChunks.begin(), kTextChunks.end(), chunk.type) != kTextChunks.end() &&
           chunk.data.starts_with("oiio:");
}

}  // namespace

bool keptPngChunk(const std::string& type) {
    return std::find(kKeptChunks.begin(), kKeptChunks.end(), type) != kKeptChunks.end();
}

std::optional<PngMetadata> readPngMetadata(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::array<unsigned char, 8> signature{};
    if (!in) throw Failure("cannot read " + quotedPath(path));
    // A file shorter than the signature counts as no PNG, like one with other bytes. An empty
    // optional thus means "not a PNG", while a PNG without kept chunks gives empty lists. After
    // this read the stream stands at the first chunk, where the walk must begin.
    if (!in.read(reinterpret_cast<char*>(signature.data()), signature.size()) ||
        signature != kSignature)
        return std::nullopt;
    return keptChunks(in);
}

PngMetadata encodedPngMetadata(const OIIO::ImageSpec& spec) {
    OIIO::ImageSpec pixel(1, 1, spec.nchannels, spec.format);
    pixel.alpha_channel = spec.alpha_channel;
    pixel.extra_attribs = spec.extra_attribs;
    pixel.erase_attribute(kIccProfile);  // written by pngMetadataFor, as the input holds it
    std::vector<unsigned char> bytes;
    // Declared before the writer, which holds a pointer to it, so that it is destroyed after the
    // writer.
    OIIO::Filesystem::IOVecOutput memory(bytes);
    // Read as UINT8 whatever the spec's format, one byte a channel: an RGBA pixel takes 4 of the
    // 8.
    const std::vector<unsigned char> zeros(8, 0);
    std::unique_ptr<OIIO::ImageOutput> out = OIIO::ImageOutput::create("png");
    if (!out || !out->set_ioproxy(&memory) || !out->open("metadata.png", pixel) ||
        !out->write_image(OIIO::TypeDesc::UINT8, zeros.data()) || !out->close()) {
        const std::string why = out ? out->geterror() : OIIO::geterror();
        // Only the error's first line is kept; without a line break find gives npos and substr
        // takes it all.
        throw Failure("cannot encode the PNG's metadata: " + why.substr(0, why.find('\n')));
    }
    std::string text(bytes.begin(), bytes.end());
    // The walk expects the stream past the signature; min keeps substr from throwing if fewer than
    // 8 bytes were written.
    std::istringstream in(text.substr(std::min(text.size(), kSignature.size())));
    PngMetadata metadata = keptChunks(in);
    std::erase_if(metadata.beforeImage, writersOwnText);
    std::erase_if(metadata.afterImage, writersOwnText);
    return metadata;
}

PngMetadata pngMetadataFor(const std::optional<PngMetadata>& input, const CarriedMetadata& metadata,
                           const OIIO::ImageSpec& spec, bool turnedUpright, bool sidesSwapped) {
    if (input) {
        PngMetadata kept = *input;
        for (std::vector<PngChunk>* chunks : {&kept.beforeImage, &kept.afterImage})
            for (PngChunk& chunk : *chunks) {
                // Exif is replaced within the chunk the input has, keeping its place; an input
                // without one gains none here. For pHYs below, the rotation swaps the first two
                // groups of four bytes, so 100 by 200 becomes 200 by 100 and the ninth byte, the
                // unit, stays.
                if (chunk.type == "eXIf" && metadata.exif) chunk.data = *metadata.exif;
                // X and Y pixels a unit, four bytes each, then the unit.
                if (chunk.type == "pHYs" && turnedUpright && sidesSwapped && chunk.data.size() == 9)
                    std::rotate(chunk.data.begin(), chunk.data.begin() + 4, chunk.data.begin() + 8);
            }
        return kept;
    }
    PngMetadata made = encodedPngMetadata(spec);
    if (std::optional<PngChunk> profile = iccpChunk(spec))
        made.beforeImage.insert(made.beforeImage.begin(), std::move(*profile));
    if (const std::optional<std::string> exif = exifFor(metadata, spec)) {
        // The encoded chunk goes first, as a PNG may hold only one eXIf.
        std::erase_if(made.beforeImage, [](const PngChunk& c) { return c.type == "eXIf"; });
        made.beforeImage.push_back({"eXIf", *exif});
    }
    if (metadata.xmp) {
        std::erase_if(made.beforeImage, [](const PngChunk& c) {
            // The array's size counts its closing null, so only the exact keyword matches, not a
            // longer one that begins with it.
            return c.type == "iTXt" &&
                   c.data.starts_with(std::string_view(kXmpKeyword, sizeof kXmpKeyword));
        });
        // Uncompressed, no language, no translated keyword.
        std::string data(kXmpKeyword, sizeof kXmpKeyword);
        // Compression flag, compression method, then the nulls that end the empty language and the
        // empty translated keyword. The length is given because a string built from the literal
        // alone would stop at its first null.
        data.append(std::string("\0\0\0\0", 4));
        data += *metadata.xmp;
        made.beforeImage.push_back({"iTXt", std::move(data)});
    }
    return made;
}

std::string pngChunkBytes(std::string_view type, std::span<const std::uint8_t> data) {
    std::string out;
    // Length, type and CRC take 4 bytes each beside the data, so an empty chunk is 12 bytes long.
    // The type must be four characters.
    out.reserve(data.size() + 12);
    putBigEndian(out, static_cast<std::uint32_t>(data.size()));
    out.append(type);
    out.append(reinterpret_cast<const char*>(data.data()), data.size());
    // The CRC covers the type and the data but not the length.
    uLong crc = crc32_z(0, reinterpret_cast<const Bytef*>(type.data()), type.size());
    if (!data.empty()) crc = crc32_z(crc, data.data(), data.size());  // a null one restarts it
    putBigEndian(out, static_cast<std::uint32_t>(crc));
    return out;
}

}  // namespace cli
