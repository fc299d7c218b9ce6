// The file an image writer writes through, with every write checked. Some of OpenImageIO's
// writers (PNG's) carry on past a failed write and report success; through this proxy the
// first failure is kept, whatever the writer makes of it, and asked for once the writer is
// closed.
#pragma once

#include <OpenImageIO/filesystem.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

namespace cli {

class CheckedWriteProxy final : public OIIO::Filesystem::IOProxy {
public:
    // Writes through an open file that the caller keeps and closes.
    explicit CheckedWriteProxy(int fd);

    const char* proxytype() const override { return "checked file"; }
    void close() override { m_mode = Closed; }
    size_t read(void* buffer, size_t size) override;
    size_t write(const void* buffer, size_t size) override;
    size_t pread(void* buffer, size_t size, int64_t offset) override;
    size_t pwrite(const void* buffer, size_t size, int64_t offset) override;
    size_t size() const override;

    // The reason the first write that failed gave ("No space left on device"), if one did.
    std::optional<std::string> failure() const;

private:
    void noteFailure(int error);

    int fd_;
    std::atomic<int> firstError_{0};
    std::atomic<std::int64_t> size_{0};
};

}  // namespace cli
