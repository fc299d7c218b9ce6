/*
 * Encodes rows of 8-bit grey or RGB samples as one JPEG with libjpeg, sending the bytes to an
 * OpenImageIO proxy through a fixed buffer. open sets up the encoder and writes the header and
 * metadata, write_scanline takes the rows in order from the top, and close finishes the image and
 * gives the final verdict. The three share a Coder, which libjpeg's callbacks find again through
 * client_data. libjpeg reports errors by a jump and the proxy by a short count, so the two kinds
 * of failure travel separately: the first as guarded's false result, the second as the Coder's
 * writeFailed.
 */
#include "files/jpeg_output.h"

// clang-format off: jpeglib.h needs the standard types declared first.
#include <jpeglib.h>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
// clang-format on

#include <algorithm>
#include <string_view>
#include <utility>

#include "files/raw_exif.h"

namespace cli {
namespace {

constexpr std::size_t kBufferBytes = 1 << 16;
// A segment's payload: its length field counts itself.
constexpr std::size_t kMaxPayload = 65533;
constexpr int kApp1 = JPEG_APP0 + 1;

}  // namespace

// libjpeg's state for one file. Its errors jump back to the call that caused them.
struct JpegOutput::Coder {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    jpeg_destination_mgr destination{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = {};
    // Not owned: it is the proxy the image output holds, so the Coder must not outlive its use.
    OIIO::Filesystem::IOProxy* file = nullptr;
    std::vector<JOCTET> buffer = std::vector<JOCTET>(kBufferBytes);
    bool writeFailed = false;
    // Set only once jpeg_create_compress has returned, so that the destructor never destroys a
    // struct libjpeg did not finish setting up.
    bool created = false;

    ~Coder() {
        if (created) jpeg_destroy_compress(&info);
    }

    static Coder& of(j_common_ptr info) { return *static_cast<Coder*>(info->client_data); }
    static Coder& of(j_compress_ptr info) { return *static_cast<Coder*>(info->client_data); }

    // A short write is remembered, not raised: libjpeg carries on encoding, later buffers are
    // discarded, and write_scanline or close reports the failure.
    void pass(std::size_t bytes) {
        if (!writeFailed && file->write(buffer.data(), bytes) != bytes) writeFailed = true;
    }
};

namespace {

// libjpeg requires that error_exit never returns. The text is formatted first, because failed
// reads it from the Coder after the jump. The jump is valid only while a guarded call is running,
// so a libjpeg call that can fail must not be made outside one.
[[noreturn]] void jumpBack(j_common_ptr info) {
    JpegOutput::Coder& coder = JpegOutput::Coder::of(info);
    info->err->format_message(info, coder.message);
    std::longjmp(coder.jump, 1);
}

// Replaces the default handler, which prints to stderr; errors reach the caller through errorfmt
// instead.
void keepQuiet(j_common_ptr) {}

void startBuffer(j_compress_ptr info) {
    JpegOutput::Coder& coder = JpegOutput::Coder::of(info);
    info->dest->next_output_byte = coder.buffer.data();
    info->dest->free_in_buffer = coder.buffer.size();
}

// By libjpeg's contract the whole buffer is written here, whatever free_in_buffer says at that
// moment. TRUE tells the encoder that there is room again, so it never suspends.
boolean passBuffer(j_compress_ptr info) {
    JpegOutput::Coder& coder = JpegOutput::Coder::of(info);
    coder.pass(coder.buffer.size());
    startBuffer(info);
    return TRUE;
}

// Called at the end of the image, when the buffer is partly filled: with 65000 of its 65536 bytes
// free, 536 are written.
void passRest(j_compress_ptr info) {
    JpegOutput::Coder& coder = JpegOutput::Coder::of(info);
    coder.pass(coder.buffer.size() - info->dest->free_in_buffer);
}

// Runs a libjpeg call; false when it failed. Nothing here has a destructor for the jump to
// skip.
template <typename Call>
bool guarded(JpegOutput::Coder& coder, Call call) {
    if (setjmp(coder.jump) != 0) return false;
    call();
    return true;
}

// The chroma planes' sampling of the image header's "jpeg:subsampling": horizontal, vertical.
std::pair<int, int> chromaSampling(const OIIO::ImageSpec& spec) {
    const std::string asked = spec.get_string_attribute("jpeg:subsampling");
    if (asked == "4:4:4") return {1, 1};
    if (asked == "4:2:2") return {2, 1};
    if (asked == "4:1:1") return {4, 1};
    return {2, 2};
}

// "jpeg:85" gives 85, "jpeg:0" is raised to 1 and "jpeg:250" lowered to 100. Another compression's
// name, or a prefix with no number after it, gives the default.
int qualityOf(const OIIO::ImageSpec& spec) {
    const std::string compression = spec.get_string_attribute("compression");
    constexpr std::string_view kPrefix = "jpeg:";
    constexpr int kDefault = 95;
    if (!compression.starts_with(kPrefix)) return kDefault;
    try {
        return std::clamp(std::stoi(compression.substr(kPrefix.size())), 1, 100);
    } catch (const std::exception&) {
        return kDefault;
    }
}

// JFIF's density unit: 1 dots per inch, 2 per centimetre, 0 a pixel aspect only. OpenImageIO
// names EXIF's units by their numbers (2 inches, 3 centimetres) and JFIF's by name.
UINT8 densityUnit(const OIIO::ImageSpec& spec) {
    const OIIO::ParamValue* unit = spec.find_attribute("ResolutionUnit");
    if (unit == nullptr) return 0;
    if (unit->type() == OIIO::TypeDesc::STRING) {
        const std::string name = unit->get_string();
        return name == "in" || name == "inch" ? 1 : name == "cm" ? 2 : 0;
    }
    const int exif = unit->get_int();
    return exif == 2 ? 1 : exif == 3 ? 2 : 0;
}

void setDensity(jpeg_compress_struct& info, const OIIO::ImageSpec& spec) {
    const float x = spec.get_float_attribute("XResolution", 0.0f);
    const float y = spec.get_float_attribute("YResolution", 0.0f);
    constexpr float kMaxDensity = 65535.0f;
    // Written as a negated range so that NaN is refused too. Both values must fit the header's
    // 16-bit fields; otherwise the defaults of jpeg_set_defaults stay, a 1:1 aspect without a
    // unit.
    if (!(x >= 1.0f && x <= kMaxDensity && y >= 1.0f && y <= kMaxDensity)) return;
    info.density_unit = densityUnit(spec);
    info.X_density = static_cast<UINT16>(x + 0.5f);
    info.Y_density = static_cast<UINT16>(y + 0.5f);
}

}  // namespace

// The metadata is held until open, which writes it ahead of the first row.
JpegOutput::JpegOutput(CarriedMetadata metadata) : metadata_(std::move(metadata)) {}

JpegOutput::~JpegOutput() = default;

int JpegOutput::supports(OIIO::string_view feature) const {
    return feature == "ioproxy" || feature == "exif" || feature == "iptc";
}

// Returns false so that callers can return its result directly. libjpeg's own message is available
// only while coder_ exists.
bool JpegOutput::failed(const char* what) {
    errorfmt("{}: {}", what, coder_ && coder_->message[0] ? coder_->message : "libjpeg failed");
    return false;
}

bool JpegOutput::open(const std::string& name, const OIIO::ImageSpec& spec, OpenMode mode) {
    if (mode != Create) {
        errorfmt("a JPEG file holds one image");
        return false;
    }
    if (spec.nchannels != 1 && spec.nchannels != 3) {
        errorfmt("JPEG holds grey or RGB, not {} channels", spec.nchannels);
        return false;
    }
    m_spec = spec;
    // Makes to_native_scanline convert whatever sample type the caller passes to the bytes libjpeg
    // takes.
    m_spec.set_format(OIIO::TypeDesc::UINT8);
    nextRow_ = 0;
    if (!ioproxy_use_or_open(name)) return false;
    coder_ = std::make_unique<Coder>();
    Coder& c = *coder_;
    c.file = ioproxy();
    // The error handlers and client_data come before jpeg_create_compress, which may already fail
    // and which preserves these two fields while clearing the rest of the struct. The destination
    // and image fields are therefore set after it.
    c.info.err = jpeg_std_error(&c.errors);
    c.errors.error_exit = jumpBack;
    c.errors.output_message = keepQuiet;
    c.info.client_data = &c;
    if (!guarded(c, [&] { jpeg_create_compress(&c.info); })) return failed("cannot start");
    c.created = true;
    c.destination.init_destination = startBuffer;
    c.destination.empty_output_buffer = passBuffer;
    c.destination.term_destination = passRest;
    c.info.dest = &c.destination;
    c.info.image_width = static_cast<JDIMENSION>(m_spec.width);
    c.info.image_height = static_cast<JDIMENSION>(m_spec.height);
    c.info.input_components = m_spec.nchannels;
    c.info.in_color_space = m_spec.nchannels == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The order matters: jpeg_set_defaults overwrites sampling, density and scan settings, so the
    // choices follow it, and jpeg_start_compress writes the JFIF header, so the density must be
    // set by then.
    const bool set = guarded(c, [&] {
        jpeg_set_defaults(&c.info);
        jpeg_set_quality(&c.info, qualityOf(m_spec), TRUE);
        if (m_spec.nchannels == 3) {
            const auto [h, v] = chromaSampling(m_spec);
            // Only luma's factors change, as chroma's stay 1 by 1 from the defaults: 2 by 2 here
            // means one chroma sample for four of luma, 4:2:0.
            c.info.comp_info[0].h_samp_factor = h;
            c.info.comp_info[0].v_samp_factor = v;
        }
        // Choosing the tables takes the whole image, so libjpeg keeps the coefficients in memory
        // and writes most of the file in jpeg_finish_compress.
        c.info.optimize_coding = TRUE;
        if (m_spec.get_int_attribute(kProgressiveAttribute) != 0) jpeg_simple_progression(&c.info);
        setDensity(c.info, m_spec);
        jpeg_start_compress(&c.info, TRUE);
    });
    if (!set) return failed("cannot start");
    return writeMetadata();
}

// Must run between jpeg_start_compress and the first row, the only time libjpeg accepts extra
// markers. An oversized payload is left out without failing the file.
bool JpegOutput::writeMetadata() {
    Coder& c = *coder_;
    const auto write = [&](int marker, std::string_view prefix, std::string_view payload) {
        const std::string bytes = std::string(prefix) + std::string(payload);
        if (bytes.size() > kMaxPayload) return true;  // more than a segment holds
        return guarded(c, [&] {
            jpeg_write_marker(&c.info, marker, reinterpret_cast<const JOCTET*>(bytes.data()),
                              static_cast<unsigned>(bytes.size()));
        });
    };
    std::optional<std::string> exif = exifFor(metadata_, m_spec);
    // A block larger than a segment holds (a WebP's or PNG's may be): the fields read of it.
    if (exif && exif->size() + kExifPrefix.size() > kMaxPayload)
        exif = exifFor(CarriedMetadata{}, m_spec);
    if (exif && !write(kApp1, kExifPrefix, *exif)) return failed("cannot write its EXIF");
    bool profile = false;
    for (const JpegSegment& segment : metadata_.jpegSegments) {
        if (!write(segment.marker, "", segment.payload)) return failed("cannot write its header");
        profile = profile || holdsIccProfile(segment);
    }
    // A single carried segment of any kind is enough to skip this, so a JPEG input's packet is not
    // written twice.
    if (metadata_.jpegSegments.empty())
        if (const std::optional<std::string> xmp = xmpFor(metadata_, m_spec))
            if (!write(kApp1, kXmpNamespace, *xmp)) return failed("cannot write its XMP");
    // jpeg_write_icc_profile splits a long profile over several segments, so kMaxPayload does not
    // apply to it.
    const OIIO::ParamValue* icc = m_spec.find_attribute("ICCProfile");
    if (!profile && icc != nullptr && icc->type().basetype == OIIO::TypeDesc::UINT8 &&
        !guarded(c, [&] {
            jpeg_write_icc_profile(&c.info, static_cast<const JOCTET*>(icc->data()),
                                   static_cast<unsigned>(icc->type().size()));
        }))
        return failed("cannot write its colour profile");
    return true;
}

bool JpegOutput::write_scanline(int y, int z, OIIO::TypeDesc format, const void* data,
                                OIIO::stride_t xstride) {
    // Rows count from the spec's own origin: with m_spec.y at 10 and three rows written, only y =
    // 13 is accepted.
    if (!coder_ || y != m_spec.y + nextRow_ || nextRow_ >= m_spec.height) {
        errorfmt("JPEG rows are written once each, from the top");
        return false;
    }
    const void* native = to_native_scanline(format, data, xstride, scratch_, 0, y, z);
    JSAMPROW row = const_cast<JSAMPROW>(static_cast<const JSAMPLE*>(native));
    if (!guarded(*coder_, [&] { jpeg_write_scanlines(&coder_->info, &row, 1); }))
        return failed("cannot encode");
    ++nextRow_;
    if (coder_->writeFailed) {
        errorfmt("write failed");
        return false;
    }
    return true;
}

bool JpegOutput::close() {
    // Nothing open, or closed before: a repeated close succeeds.
    if (!coder_) return true;
    const bool whole = nextRow_ == m_spec.height;
    bool finished = false;
    // Skipped when rows are missing, since libjpeg treats finishing early as an error.
    if (whole) finished = guarded(*coder_, [&] { jpeg_finish_compress(&coder_->info); });
    // Read after finishing, which flushes the last bytes, and before the reset that destroys the
    // flag.
    const bool writeFailed = coder_->writeFailed;
    if (whole && !finished) failed("cannot finish");
    coder_.reset();
    if (!whole) {
        errorfmt("only {} of {} rows were written", nextRow_, m_spec.height);
        return false;
    }
    if (writeFailed) errorfmt("write failed");
    return finished && !writeFailed;
}

}  // namespace cli
