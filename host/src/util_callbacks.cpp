// The utility callbacks: ansi.sprintf, ansi.strcpy, fill and copy.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "callback_guard.h"
#include "command_state.h"
#include "host_callbacks.h"
#include "rects.h"
#include "world_pixels.h"

namespace pqhost::detail {

namespace {

// Declared printf-like so that compilers check callers and accept the forwarded format.
__attribute__((format(printf, 2, 3))) A_long ansiSprintf(A_char* buffer, const A_char* format,
                                                         ...) {
    // A negative result is also how vsprintf reports failure, so null arguments look to the caller
    // like a failed format.
    if (buffer == nullptr || format == nullptr) {
        return -1;
    }
    std::va_list args;
    va_start(args, format);
    const int written = std::vsprintf(buffer, format, args);
    va_end(args);
    return written;
}

A_char* ansiStrcpy(A_char* dest, const A_char* src) {
    // Nothing is copied when either pointer is null; the result is still `dest`, as with strcpy,
    // and so may itself be null.
    if (dest == nullptr || src == nullptr) {
        return dest;
    }
    return std::strcpy(dest, src);
}

// An 8-bit colour at the world's depth: 16 bits scale 255 to PF_MAX_CHAN16, float to 1.0.
PF_Err fillWorld(const WorldEntry& target, const PF_Rect& rect, const PF_Pixel& c) {
    // Adding half the divisor rounds to nearest. With PF_MAX_CHAN16 at 32768, v = 1 gives (32768 +
    // 127) / 255 = 129, where plain division would give 128; v = 255 gives exactly 32768.
    const auto to16 = [](A_u_char v) {
        return static_cast<A_u_short>((v * PF_MAX_CHAN16 + PF_MAX_CHAN8 / 2) / PF_MAX_CHAN8);
    };
    const auto toFloat = [](A_u_char v) { return static_cast<float>(v) / 255.0f; };
    // fillRect derives the pixel stride from the type of the value it is given, so each case must
    // pass the pixel type that matches the depth.
    switch (target.depth) {
        case Depth::k8: fillRect(target.world, rect, c); break;
        case Depth::k16:
            fillRect(target.world, rect,
                     PF_Pixel16{to16(c.alpha), to16(c.red), to16(c.green), to16(c.blue)});
            break;
        case Depth::kFloat:
            fillRect(
                target.world, rect,
                PF_PixelFloat{toFloat(c.alpha), toFloat(c.red), toFloat(c.green), toFloat(c.blue)});
            break;
    }
    return PF_Err_NONE;
}

// A null rectangle means the whole world and a null colour means zero in all four channels. The
// result is also stored in the log entry, once a command has been found.
PF_Err fill(PF_ProgPtr effect_ref, const PF_Pixel* color, const PF_Rect* dst_rect,
            PF_EffectWorld* world) {
    return guarded([&]() -> PF_Err {
        CommandState* state = commandFor(effect_ref);
        if (state == nullptr) {
            return PF_Err_BAD_CALLBACK_PARAM;
        }
        // Made before any check on the arguments, so refused fills are logged. Null arguments
        // leave the entry's colour or rectangle at its initial value.
        FillCall& call = state->log.fills.emplace_back();
        if (color != nullptr) {
            call.color = *color;
        }
        if (dst_rect != nullptr) {
            call.rect = *dst_rect;
        }
        if (state->faults().fill_error != PF_Err_NONE) {
            return call.err = state->faults().fill_error;
        }
        // The effect's pointer serves as a key among the worlds of this command. The pixels are
        // then reached through the entry found, not through the argument.
        const WorldEntry* target = state->findWorld(world);
        if (target == nullptr) {
            return call.err = PF_Err_BAD_CALLBACK_PARAM;
        }
        const PF_Rect rect = dst_rect != nullptr ? *dst_rect : wholeRect(target->world);
        // Rectangles that reach outside are refused, not clipped. An empty one such as (5, 5, 5,
        // 5) in a 10 by 10 world passes, writes nothing and succeeds.
        if (!insideWorld(rect, target->world)) {
            return call.err = PF_Err_BAD_CALLBACK_PARAM;
        }
        return call.err =
                   fillWorld(*target, rect, color != nullptr ? *color : PF_Pixel{0, 0, 0, 0});
    });
}

// Copies pixels without converting or scaling them. Each null rectangle stands for the whole of
// its own world, so two nulls work only for worlds of equal size.
PF_Err copy(PF_ProgPtr effect_ref, PF_EffectWorld* src, PF_EffectWorld* dst, PF_Rect* src_r,
            PF_Rect* dst_r) {
    return guarded([&]() -> PF_Err {
        CommandState* state = commandFor(effect_ref);
        if (state == nullptr) {
            return PF_Err_BAD_CALLBACK_PARAM;
        }
        CopyCall& call = state->log.copies.emplace_back();
        if (src_r != nullptr) {
            call.src_rect = *src_r;
        }
        if (dst_r != nullptr) {
            call.dst_rect = *dst_r;
        }
        // A configured error is returned before the worlds are looked up, so no pixels change.
        if (state->faults().copy_error != PF_Err_NONE) {
            return call.err = state->faults().copy_error;
        }
        const WorldEntry* from = state->findWorld(src);
        const WorldEntry* to = state->findWorld(dst);
        // Rows are copied as raw bytes, which is meaningful only when both worlds store pixels at
        // the same depth.
        if (from == nullptr || to == nullptr || from->depth != to->depth) {
            return call.err = PF_Err_BAD_CALLBACK_PARAM;
        }
        const PF_Rect srcRect = src_r != nullptr ? *src_r : wholeRect(from->world);
        const PF_Rect dstRect = dst_r != nullptr ? *dst_r : wholeRect(to->world);
        // Keep sameSize last: it relies on both bounds checks having passed. A 100 by 50 source
        // with a 50 by 50 destination is refused.
        if (!insideWorld(srcRect, from->world) || !insideWorld(dstRect, to->world) ||
            !sameSize(srcRect, dstRect)) {
            return call.err = PF_Err_BAD_CALLBACK_PARAM;
        }
        copyRect(from->world, srcRect, to->world, dstRect, to->depth);
        return PF_Err_NONE;
    });
}

}  // namespace

PF_UtilCallbacks utilCallbacks() {
    return PF_UtilCallbacks{
        .copy = &copy,
        .fill = &fill,
        .ansi = PF_ANSICallbacks{.sprintf = &ansiSprintf, .strcpy = &ansiStrcpy},
    };
}

}  // namespace pqhost::detail
