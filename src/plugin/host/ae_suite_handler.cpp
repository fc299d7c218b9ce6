/*
 * Acquires a host suite the first time its accessor is called, caches it in a slot and releases
 * the held slots on destruction. The pointers handed out are therefore valid only while the
 * handler lives, and the basic suite must outlive it.
 */
#include "ae_suite_handler.h"

#include <initializer_list>

AEGP_SuiteHandler::AEGP_SuiteHandler(const SPBasicSuite* pica_basicP) : basic_(pica_basicP) {
    if (basic_ == nullptr) {
        MissingSuiteError();
    }
}

AEGP_SuiteHandler::~AEGP_SuiteHandler() {
    for (const Slot* slot : {&iterate8_, &iterate16_, &iterateFloat_}) {
        if (slot->suite != nullptr) {
            basic_->ReleaseSuite(slot->name, slot->version);
        }
    }
}

const void* AEGP_SuiteHandler::acquire(Slot& slot) {
    if (slot.suite == nullptr) {
        const void* suite = nullptr;
        const SPErr err = basic_->AcquireSuite(slot.name, slot.version, &suite);
        // Success without a suite counts as missing too, so callers need no null check.
        if (err != kSPNoError || suite == nullptr) {
            // A host that reports an error yet hands out a suite still expects it back.
            if (suite != nullptr) {
                basic_->ReleaseSuite(slot.name, slot.version);
            }
            MissingSuiteError();
        }
        // Stored only after success: the destructor releases exactly the slots that are set, and a
        // failed acquisition is tried again next time.
        slot.suite = suite;
    }
    return slot.suite;
}

const PF_Iterate8Suite1* AEGP_SuiteHandler::Iterate8Suite1() {
    return static_cast<const PF_Iterate8Suite1*>(acquire(iterate8_));
}

const PF_iterate16Suite1* AEGP_SuiteHandler::Iterate16Suite1() {
    return static_cast<const PF_iterate16Suite1*>(acquire(iterate16_));
}

const PF_iterateFloatSuite1* AEGP_SuiteHandler::IterateFloatSuite1() {
    return static_cast<const PF_iterateFloatSuite1*>(acquire(iterateFloat_));
}
