// The kernel on an input whose pixels lie more than 2^31 bytes from its first one: a float
// layer 30000 pixels wide and 4475 rows high, as large as the host may hand over.
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "tile_kernel.h"
#include "tile_render_info.h"

namespace {

// Address space for the image without committing memory: only the pages written are backed.
class ReservedImage {
public:
    explicit ReservedImage(std::size_t bytes) : bytes_(bytes) {
        void* base = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        base_ = base == MAP_FAILED ? nullptr : static_cast<unsigned char*>(base);
    }
    ~ReservedImage() {
        if (base_ != nullptr) munmap(base_, bytes_);
    }
    ReservedImage(const ReservedImage&) = delete;
    ReservedImage& operator=(const ReservedImage&) = delete;

    unsigned char* base() const { return base_; }

private:
    std::size_t bytes_;
    unsigned char* base_ = nullptr;
};

TEST(TileKernelFloat, ReadsPixelsMoreThanTwoGigabytesIntoTheInput) {
    constexpr A_long kWidth = 30000;
    constexpr A_long kHeight = 4475;
    constexpr A_long kRowbytes = kWidth * 16;  // 16 bytes a float pixel
    // The last pixel starts beyond INT32_MAX bytes: a 32-bit offset would wrap.
    constexpr std::int64_t kLastOffset =
        std::int64_t{kHeight - 1} * kRowbytes + std::int64_t{kWidth - 1} * std::int64_t{16};
    static_assert(kLastOffset > INT32_MAX);

    ReservedImage memory(static_cast<std::size_t>(kHeight) * kRowbytes);
    ASSERT_NE(memory.base(), nullptr) << "could not reserve the address space";
    const PF_PixelFloat last{0.25f, 0.5f, 0.75f, 1.0f};
    std::memcpy(memory.base() + kLastOffset, &last, sizeof last);

    PF_EffectWorld input{};
    input.data = reinterpret_cast<PF_PixelPtr>(memory.base());
    input.rowbytes = kRowbytes;
    input.width = kWidth;
    input.height = kHeight;
    TileRenderInfo info{};
    info.tileWidth = kWidth;
    info.tileHeight = kHeight;
    info.mode = TILING_REPEAT;
    info.input = &input;
    deriveKernelConstants(info);

    PF_PixelFloat out{};
    EXPECT_EQ(tileKernelFloat(&info, kWidth - 1, kHeight - 1, nullptr, &out), PF_Err_NONE);
    EXPECT_EQ(std::memcmp(&out, &last, sizeof out), 0);
}

}  // namespace
