/*
 * Gathers an image's rows in memory and turns them into a WebP file when it closes. The calls run
 * in order: open checks the spec and sizes the buffer, write_scanline fills it from the top, and
 * close encodes it and writes the result to the I/O proxy in one piece. Encoding makes the plain
 * image first and rebuilds the container around it only if there is metadata to add.
 */
#include "files/webp_output.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

namespace cli {
namespace {

// WebP's largest side, in pixels.
constexpr int kMaxSide = WEBP_MAX_DIMENSION;
constexpr int kDefaultQuality = 95;

// "webp:80" gives 80, while "webp:0" and "webp:300" are clamped to 1 and 100. A missing value,
// another prefix or text without a leading number ("webp:high") gives the default, since std::stoi
// throws on the last.
int qualityOf(const OIIO::ImageSpec& spec) {
    const std::string compression = spec.get_string_attribute("compression");
    constexpr std::string_view kPrefix = "webp:";
    if (!compression.starts_with(kPrefix)) return kDefaultQuality;
    try {
        return std::clamp(std::stoi(compression.substr(kPrefix.size())), 1, 100);
    } catch (const std::exception&) {
        return kDefaultQuality;
    }
}

struct MuxDeleter {
    void operator()(WebPMux* mux) const { WebPMuxDelete(mux); }
};

// The chunks to add beside the image: fourcc and payload.
using Chunk = std::pair<const char*, std::string>;

}  // namespace

WebpOutput::WebpOutput(CarriedMetadata metadata) : metadata_(std::move(metadata)) {}

WebpOutput::~WebpOutput() = default;

int WebpOutput::supports(OIIO::string_view feature) const {
    return feature == "ioproxy" || feature == "alpha" || feature == "exif";
}

bool WebpOutput::open(const std::string& name, const OIIO::ImageSpec& spec, OpenMode mode) {
    if (mode != Create) {
        errorfmt("a WebP file holds one image");
        return false;
    }
    if (spec.nchannels != 3 && spec.nchannels != 4) {
        errorfmt("WebP holds RGB or RGBA, not {} channels", spec.nchannels);
        return false;
    }
    if (spec.width > kMaxSide || spec.height > kMaxSide) {
        errorfmt("WebP holds at most {} pixels a side, not {}x{}", kMaxSide, spec.width,
                 spec.height);
        return false;
    }
    m_spec = spec;
    // With the native format set to 8 bits, rows of other sample types are converted as they
    // arrive, and image_bytes below counts one byte a sample.
    m_spec.set_format(OIIO::TypeDesc::UINT8);
    if (!ioproxy_use_or_open(name)) return false;
    pixels_.assign(m_spec.image_bytes(), 0);
    nextRow_ = 0;
    // Set last, so that close after a failed open has nothing to encode.
    opened_ = true;
    return true;
}

bool WebpOutput::write_scanline(int y, int z, OIIO::TypeDesc format, const void* data,
                                OIIO::stride_t xstride) {
    // Rows count from the spec's own origin: if that is 10, the first row must be 10, and after
    // three rows only 13 is taken.
    if (!opened_ || y != m_spec.y + nextRow_ || nextRow_ >= m_spec.height) {
        errorfmt("WebP rows are written once each, from the top");
        return false;
    }
    // The result may lie in scratch_, which the next row reuses, so it is copied into pixels_ at
    // once.
    const void* native = to_native_scanline(format, data, xstride, scratch_, 0, y, z);
    const std::size_t rowBytes = m_spec.scanline_bytes();
    std::memcpy(pixels_.data() + static_cast<std::size_t>(nextRow_) * rowBytes, native, rowBytes);
    ++nextRow_;
    return true;
}

bool WebpOutput::encode(std::string& file) {
    WebPConfig config;
    if (!WebPConfigInit(&config)) {
        errorfmt("libwebp is not the version it was built with");
        return false;
    }
    config.quality = static_cast<float>(qualityOf(m_spec));
    config.method = kWebpMethod;
    config.thread_level = 1;
    WebPPicture picture;
    WebPPictureInit(&picture);
    picture.width = m_spec.width;
    picture.height = m_spec.height;
    WebPMemoryWriter written;
    WebPMemoryWriterInit(&written);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &written;
    const auto stride = static_cast<int>(m_spec.scanline_bytes());
    const bool imported = m_spec.nchannels == 4
                              ? WebPPictureImportRGBA(&picture, pixels_.data(), stride) != 0
                              : WebPPictureImportRGB(&picture, pixels_.data(), stride) != 0;
    // A failed import skips the encoder and shares its error path below.
    const bool encoded = imported && WebPEncode(&config, &picture) != 0;
    const WebPEncodingError error = picture.error_code;
    WebPPictureFree(&picture);
    // The bytes are copied before the writer frees them, and both libwebp objects are released
    // before the result is checked, so a failure leaks neither.
    const std::string image(reinterpret_cast<const char*>(written.mem), written.size);
    WebPMemoryWriterClear(&written);
    if (!encoded) {
        errorfmt("libwebp cannot encode it (error {})", static_cast<int>(error));
        return false;
    }

    std::vector<Chunk> chunks;
    const OIIO::ParamValue* icc = m_spec.find_attribute("ICCProfile");
    // Only a profile stored as bytes is taken; the type's size is then its length.
    if (icc != nullptr && icc->type().basetype == OIIO::TypeDesc::UINT8)
        chunks.emplace_back("ICCP",
                            std::string(static_cast<const char*>(icc->data()), icc->type().size()));
    if (std::optional<std::string> exif = exifFor(metadata_, m_spec))
        chunks.emplace_back("EXIF", std::move(*exif));
    if (std::optional<std::string> xmp = xmpFor(metadata_, m_spec))
        chunks.emplace_back("XMP ", std::move(*xmp));
    // The encoder's output is already a complete WebP file, so without metadata it needs no
    // muxing.
    if (chunks.empty()) {
        file = image;
        return true;
    }
    const std::unique_ptr<WebPMux, MuxDeleter> mux(WebPMuxNew());
    const auto data = [](const std::string& bytes) {
        return WebPData{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
    };
    const WebPData bitstream = data(image);
    // The 0 tells the mux not to copy: it points into `image` and `chunks`, which must stay alive
    // and unchanged until WebPMuxAssemble has run.
    bool muxed = mux && WebPMuxSetImage(mux.get(), &bitstream, 0) == WEBP_MUX_OK;
    for (const Chunk& chunk : chunks) {
        const WebPData payload = data(chunk.second);
        muxed = muxed && WebPMuxSetChunk(mux.get(), chunk.first, &payload, 0) == WEBP_MUX_OK;
    }
    WebPData assembled;
    // Initialised up front so that WebPDataClear is valid even when a failed step skips the
    // assembly.
    WebPDataInit(&assembled);
    muxed = muxed && WebPMuxAssemble(mux.get(), &assembled) == WEBP_MUX_OK;
    if (muxed) file.assign(reinterpret_cast<const char*>(assembled.bytes), assembled.size);
    WebPDataClear(&assembled);
    if (!muxed) errorfmt("libwebpmux cannot put its metadata beside the image");
    return muxed;
}

bool WebpOutput::close() {
    if (!opened_) return true;
    // Cleared before any step can fail, so a second close returns true without writing again.
    opened_ = false;
    // Rows never written would still hold the zeros from open and be encoded as black.
    if (nextRow_ != m_spec.height) {
        errorfmt("only {} of {} rows were written", nextRow_, m_spec.height);
        return false;
    }
    std::string file;
    const bool encoded = encode(file);
    // The pixels are no longer needed once encoded, so their memory is dropped before the write,
    // whether or not encoding succeeded.
    pixels_ = {};
    if (!encoded) return false;
    if (ioproxy()->write(file.data(), file.size()) != file.size()) {
        errorfmt("write failed");
        return false;
    }
    return true;
}

}  // namespace cli
