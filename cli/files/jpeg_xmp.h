// A JPEG's XMP, kept byte for byte from input to output. OpenImageIO's reader decodes only the
// XMP fields it knows and its writer encodes only those, so that the rest (ratings, edit
// settings, fields of other namespaces) would be lost.
#pragma once

#include <OpenImageIO/filesystem.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// The XMP segments of a JPEG file's header (standard and extended XMP), each whole: marker,
// length and payload. None for a file that is no JPEG or holds no XMP.
std::vector<std::string> readJpegXmp(const std::filesystem::path& path);

// A JPEG header's bytes with its XMP segments replaced by `xmp`, placed after the other
// application segments; the header ends where its first segment that is not an application
// segment starts. Nothing while `head` holds no whole header yet.
std::optional<std::string> withJpegXmp(std::string_view head, const std::vector<std::string>& xmp);

// The JPEG a writer writes, passed on to `file` with `xmp` in its header. The writer writes in
// order, from the start.
class JpegXmpProxy final : public OIIO::Filesystem::IOProxy {
public:
    JpegXmpProxy(OIIO::Filesystem::IOProxy& file, std::vector<std::string> xmp);

    const char* proxytype() const override { return "jpeg xmp"; }
    void close() override;
    size_t write(const void* buffer, size_t size) override;
    size_t pwrite(const void* buffer, size_t size, int64_t offset) override;
    size_t size() const override { return static_cast<size_t>(m_pos); }

private:
    // Passes bytes on once the header is whole and has its XMP; holds them until then.
    bool flush(bool last);

    OIIO::Filesystem::IOProxy& file_;
    std::vector<std::string> xmp_;
    std::string head_;
    bool passing_ = false;
};

}  // namespace cli
