/*
 * Hands out the host's iterate suites through one shared template, to which each accessor passes
 * its own slot, name and version; the constructor rejects a null basic suite, so the template can
 * dereference `basic_` unchecked.
 */
#include "ae_suite_handler.h"

AEGP_SuiteHandler::AEGP_SuiteHandler(const SPBasicSuite* pica_basicP) : basic_(pica_basicP) {
    if (basic_ == nullptr) {
        MissingSuiteError();
    }
}

AEGP_SuiteHandler::~AEGP_SuiteHandler() = default;

template <typename Suite>
const Suite* AEGP_SuiteHandler::acquire(std::optional<AcquiredSuite<Suite>>& slot, const char* name,
                                        A_long version) {
    if (!slot) {
        slot.emplace(*basic_, name, version);
        if (slot->get() == nullptr) {
            // Emptied before the throw, or a later call would find the slot filled and return its
            // null pointer.
            slot.reset();
            MissingSuiteError();
        }
    }
    return slot->get();
}

const PF_Iterate8Suite1* AEGP_SuiteHandler::Iterate8Suite1() {
    return acquire(iterate8_, kPFIterate8Suite, kPFIterate8SuiteVersion1);
}

const PF_iterate16Suite1* AEGP_SuiteHandler::Iterate16Suite1() {
    return acquire(iterate16_, kPFIterate16Suite, kPFIterate16SuiteVersion1);
}

const PF_iterateFloatSuite1* AEGP_SuiteHandler::IterateFloatSuite1() {
    return acquire(iterateFloat_, kPFIterateFloatSuite, kPFIterateFloatSuiteVersion1);
}
