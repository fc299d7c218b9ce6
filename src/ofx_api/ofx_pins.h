// Pins of the OpenFX binary interface: the host and the plug-in exchange plain C records and
// tables of function pointers, so each slot must sit where the other side's compiler puts it.
// A declaration that drifts from the published layout does not compile.
#pragma once

#include <cstddef>

#define PARQUELL_OFX_PIN_SLOT(record, slot, index)                          \
    static_assert(offsetof(record, slot) == (index) * sizeof(void (*)()) && \
                      sizeof(record::slot) == sizeof(void (*)()),           \
                  #record "." #slot " is not slot " #index)

#define PARQUELL_OFX_PIN_MEMBER(record, member, offset, size)                               \
    static_assert(offsetof(record, member) == (offset) && sizeof(record::member) == (size), \
                  #record "." #member " is not where the standard puts it")

#define PARQUELL_OFX_PIN_RECORD(record, size, alignment)                      \
    static_assert(sizeof(record) == (size) && alignof(record) == (alignment), \
                  "sizeof " #record " is not the standard's")

// A table of `slots` function pointers and nothing else.
#define PARQUELL_OFX_PIN_SUITE(record, slots) \
    PARQUELL_OFX_PIN_RECORD(record, (slots) * sizeof(void (*)()), alignof(void (*)()))
