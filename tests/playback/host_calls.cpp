#include "host_calls.h"

#include <mutex>
#include <stdexcept>

#include "platform/afx/exception.h"

namespace host_calls {
namespace {

std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
}
std::vector<std::string>& Recorded() {
    static std::vector<std::string> lines;
    return lines;
}
Throw& Throwing() {
    static Throw what = Throw::Nothing;
    return what;
}
const char*& Text() {
    static const char* text = nullptr;
    return text;
}

// A call that passes no text stores null, replacing the pointer of an earlier call.
void Record(std::string line, const char* text = nullptr) {
    // The choice is copied under the lock and acted on after it, so the exception leaves with the
    // mutex already free.
    Throw what = Throw::Nothing;
    {
        std::lock_guard lock(Mutex());
        Recorded().push_back(std::move(line));
        Text() = text;
        what = Throwing();
    }
    if (what == Throw::FrameworkException) {
        throw new CSimpleException(L"host failed");  // the framework's convention
    }
    if (what == Throw::OtherException) {
        throw std::runtime_error("host failed");
    }
}

// The one context the tests' callbacks are given.
void* TheContext() {
    static int context;
    return &context;
}

// The kind, or the kind marked as called with a context not its own.
std::string OfContext(void* context, const std::string& kind) {
    return context == TheContext() ? kind : kind + "(wrong context)";
}

// Null prints as a bare null, while empty text prints as a pair of quotes, so the two stay
// distinct.
std::string Quoted(const char* text) {
    return text != nullptr ? "\"" + std::string(text) + "\"" : "null";
}

constexpr char kPlay[] = "play";
constexpr char kDevice[] = "device";
constexpr char kError[] = "error";
constexpr char kMp4[] = "mp4";
constexpr char kFrame[] = "frame";
constexpr char kOtherFrame[] = "otherFrame";

// "<kind>(<first>,<second>)", the kind marked when the context is not ours.
std::string Line(void* context, const char* kind, const std::string& first,
                 const std::string& second) {
    return OfContext(context, kind) + "(" + first + "," + second + ")";
}

template <const char* Kind>
void StatusCall(void* context, LONG first, LONG second) {
    Record(Line(context, Kind, std::to_string(first), std::to_string(second)));
}

// KeepText: the text pointer is what LastText reports afterwards.
template <const char* Kind, typename Text, bool KeepText>
void TextCall(void* context, LONG value, Text text) {
    Record(Line(context, Kind, std::to_string(value), Quoted(text)), KeepText ? text : nullptr);
}

}  // namespace

void Reset() {
    std::lock_guard lock(Mutex());
    Recorded().clear();
    Throwing() = Throw::Nothing;
    Text() = nullptr;
}

std::vector<std::string> Lines() {
    std::lock_guard lock(Mutex());
    return Recorded();
}

void SetThrow(Throw what) {
    std::lock_guard lock(Mutex());
    Throwing() = what;
}

const char* LastText() {
    std::lock_guard lock(Mutex());
    return Text();
}

HostStatusCallback Play() {
    return {&StatusCall<kPlay>, TheContext()};
}
HostStatusCallback Device() {
    return {&StatusCall<kDevice>, TheContext()};
}
HostTextCallback Error() {
    return {&TextCall<kError, const char*, true>, TheContext()};
}
HostTextCallback Mp4() {
    return {&TextCall<kMp4, const char*, true>, TheContext()};
}
HostFrameCallback Frame() {
    return {&TextCall<kFrame, char*, false>, TheContext()};
}
HostFrameCallback OtherFrame() {
    return {&TextCall<kOtherFrame, char*, false>, TheContext()};
}

}  // namespace host_calls
