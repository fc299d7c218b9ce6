// Registration: PluginDataEntryFunction2 with a callback that records each call it receives.
#include <string>

#include "callback_guard.h"

#include "effect_state.h"
#include "host_callbacks.h"

namespace pqhost {

namespace {

constexpr char kHostName[] = "pqhost";
constexpr char kHostVersion[] = "1.0";

// Both members belong to one registerEffect call: `result` points at the local it will return, so
// a sink must not outlive that call.
struct RegistrationSink {
    RegistrationResult* result;
    PF_Err answer;
};

// The callback has no context argument besides the handle, which the effect may get wrong:
// the sink of the calling thread's registration is found without trusting it.
thread_local RegistrationSink* tSink = nullptr;

// Keeps the previous sink and puts it back on destruction, also when an exception unwinds. A
// registration nested inside another on the same thread thus returns to the outer one's sink
// instead of leaving null.
class SinkScope {
public:
    explicit SinkScope(RegistrationSink& sink) : previous_(tSink) { tSink = &sink; }
    ~SinkScope() { tSink = previous_; }
    SinkScope(const SinkScope&) = delete;
    SinkScope& operator=(const SinkScope&) = delete;

private:
    RegistrationSink* previous_;
};

// Null becomes an empty string, because building std::string from a null pointer is undefined. The
// record therefore doesn't tell a null argument from an empty one.
std::string text(const A_u_char* chars) {
    return chars != nullptr ? std::string(reinterpret_cast<const char*>(chars)) : std::string();
}

PF_Err recordRegistration(PF_PluginDataPtr inPtr, const A_u_char* inNameP,
                          const A_u_char* inMatchNameP, const A_u_char* inCategoryP,
                          const A_u_char* inEntryPointNameP, A_long inKind,
                          A_long inApiVersionMajor, A_long inApiVersionMinor, A_long inReservedInfo,
                          const A_u_char* inSupportURLP) {
    return detail::guarded([&]() -> PF_Err {
        RegistrationSink* sink = tSink;
        // The calling thread has no registration in progress, so there is no result to record
        // into.
        if (sink == nullptr) {
            return PF_Err_BAD_CALLBACK_PARAM;
        }
        Registration call;
        call.name = text(inNameP);
        call.match_name = text(inMatchNameP);
        call.category = text(inCategoryP);
        call.entry_point = text(inEntryPointNameP);
        call.kind = inKind;
        call.api_version_major = inApiVersionMajor;
        call.api_version_minor = inApiVersionMinor;
        call.reserved_info = inReservedInfo;
        call.support_url = text(inSupportURLP);
        // The handle is only compared with the sink's address, never dereferenced. A wrong one is
        // noted in the record and the call still gets the configured answer.
        call.handle_matched = inPtr == reinterpret_cast<PF_PluginDataPtr>(sink);
        // Recorded before answering, so calls that get an error from `answer` are listed too.
        sink->result->calls.push_back(std::move(call));
        return sink->answer;
    });
}

}  // namespace

// Passes the address of a local sink as the handle and publishes the same sink through tSink,
// which is where recordRegistration finds it. The calls collected go both to the caller and into
// the effect's state.
RegistrationResult Effect::registerEffect(const CallOptions& options) {
    RegistrationResult result;
    RegistrationSink sink{&result, options.faults.registration_error};
    SPBasicSuite basic = detail::basicSuite();
    {
        const SinkScope scope(sink);
        result.err = state_->module->pluginDataEntry()(
            reinterpret_cast<PF_PluginDataPtr>(&sink), &recordRegistration,
            options.faults.no_basic_suite ? nullptr : &basic, kHostName, kHostVersion);
    }
    // Taken after the entry point has returned, so the mutex isn't held while the plug-in runs.
    // The assignment replaces the list of an earlier registration rather than adding to it.
    const std::lock_guard lock(state_->mutex);
    state_->registrations = result.calls;
    return result;
}

}  // namespace pqhost
