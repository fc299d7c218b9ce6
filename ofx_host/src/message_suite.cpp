// The message suite, versions 1 and 2: texts are formatted as printf would and kept on the
// effect they are about, so that tests can read what a user would have been shown.
#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "pqofx/effect.h"
#include "suites.h"

namespace pqofx::detail {

namespace {

std::string format(const char* text, std::va_list args) {
    std::va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, text, measure);
    va_end(measure);
    if (length < 0) return text;
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), text, args);
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

// Null owner: a message about no effect in particular, which a host only shows.
OfxStatus deliver(void* owner, const char* type, const char* id, const char* text,
                  std::va_list args, bool persistent) {
    if (type == nullptr || text == nullptr) return kOfxStatErrValue;
    Effect* effect = nullptr;
    if (owner != nullptr) {
        effect = Effect::fromHandle(owner);
        if (effect == nullptr) return kOfxStatErrBadHandle;
    }
    const bool question = std::string_view(type) == kOfxMessageQuestion;
    Message message{type, id != nullptr ? id : "", format(text, args)};
    if (effect != nullptr) {
        if (persistent) {
            effect->setPersistentMessage(std::move(message));
        } else {
            effect->addMessage(std::move(message));
        }
    }
    // A host that cannot ask answers a question as its default: yes.
    return !persistent && question ? kOfxStatReplyYes : kOfxStatOK;
}

OfxStatus message(void* owner, const char* type, const char* id, const char* text, ...) {
    std::va_list args;
    va_start(args, text);
    const OfxStatus status = deliver(owner, type, id, text, args, false);
    va_end(args);
    return status;
}

OfxStatus setPersistentMessage(void* owner, const char* type, const char* id, const char* text,
                               ...) {
    if (owner == nullptr) return kOfxStatErrBadHandle;
    std::va_list args;
    va_start(args, text);
    const OfxStatus status = deliver(owner, type, id, text, args, true);
    va_end(args);
    return status;
}

OfxStatus clearPersistentMessage(void* owner) {
    Effect* effect = Effect::fromHandle(owner);
    if (effect == nullptr) return kOfxStatErrBadHandle;
    effect->setPersistentMessage(std::nullopt);
    return kOfxStatOK;
}

}  // namespace

const OfxMessageSuiteV1& messageSuiteV1() {
    static const OfxMessageSuiteV1 suite{.message = message};
    return suite;
}

const OfxMessageSuiteV2& messageSuiteV2() {
    static const OfxMessageSuiteV2 suite{
        .message = message,
        .setPersistentMessage = setPersistentMessage,
        .clearPersistentMessage = clearPersistentMessage,
    };
    return suite;
}

}  // namespace pqofx::detail
