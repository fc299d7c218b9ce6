// The widths of vector lanes that the blend's means run on. Every x86-64 processor has SSE2
// (two doubles a register); AVX2 (four) and AVX-512 (eight: two pixels, which the row renderer
// blends at once) are asked of the processor at run time, once per render.
// Each lane does exactly the scalar double arithmetic, so every choice gives the same bits.
#pragma once

#include <cstdint>

enum class BlendLanes : std::uint8_t {
    kSse2,
    kAvx2,
    kAvx512,
};

// Whether this processor, and the system's saving of its registers, can run `lanes`.
inline bool processorHas(BlendLanes lanes) {
    if (lanes == BlendLanes::kSse2) return true;
    __builtin_cpu_init();  // idempotent; callers may run before the runtime's constructors
    const bool avx2 = __builtin_cpu_supports("avx2") != 0;
    if (lanes == BlendLanes::kAvx2) return avx2;
    return avx2 && __builtin_cpu_supports("avx512f") != 0;
}

// The widest lanes this processor runs.
inline BlendLanes widestBlendLanes() {
    if (processorHas(BlendLanes::kAvx512)) return BlendLanes::kAvx512;
    return processorHas(BlendLanes::kAvx2) ? BlendLanes::kAvx2 : BlendLanes::kSse2;
}
