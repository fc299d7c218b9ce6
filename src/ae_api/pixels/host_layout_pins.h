// Pins of the host's binary layouts: every record the host hands over is raw memory laid out
// by the host, so each member that we or our host touch must sit at the host's offset with the
// host's size, and each record must have the host's size and alignment. A build whose
// declarations disagree with the host's does not compile.
#pragma once

#include <cstddef>
#include <type_traits>

// `member` may name a nested member (`inter.add_param`); offset and size are in bytes from
// the start of `record`.
#define PARQUELL_PIN_MEMBER(record, member, offset, size)                                   \
    static_assert(offsetof(record, member) == (offset) && sizeof(record::member) == (size), \
                  #record "." #member " is not where the host puts it")

#define PARQUELL_PIN_RECORD(record, size, alignment)                          \
    static_assert(sizeof(record) == (size) && alignof(record) == (alignment), \
                  "sizeof " #record " is not the host's")

// A scalar type: its size, and whether it is signed as the host's is.
#define PARQUELL_PIN_SCALAR(type, size, is_signed)                                 \
    static_assert(sizeof(type) == (size) && std::is_signed_v<type> == (is_signed), \
                  #type " is not the host's")
