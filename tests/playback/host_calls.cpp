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

void Record(std::string line, const char* text = nullptr) {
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

std::string Quoted(const char* text) {
    return text != nullptr ? "\"" + std::string(text) + "\"" : "null";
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
    return {[](void* context, LONG channel, LONG status) {
                Record(OfContext(context, "play") + "(" + std::to_string(channel) + "," +
                       std::to_string(status) + ")");
            },
            TheContext()};
}
HostStatusCallback Device() {
    return {[](void* context, LONG channel, LONG status) {
                Record(OfContext(context, "device") + "(" + std::to_string(channel) + "," +
                       std::to_string(status) + ")");
            },
            TheContext()};
}
HostTextCallback Error() {
    return {[](void* context, LONG error, const char* description) {
                Record(OfContext(context, "error") + "(" + std::to_string(error) + "," +
                           Quoted(description) + ")",
                       description);
            },
            TheContext()};
}
HostTextCallback Mp4() {
    return {[](void* context, LONG status, const char* fileName) {
                Record(OfContext(context, "mp4") + "(" + std::to_string(status) + "," +
                           Quoted(fileName) + ")",
                       fileName);
            },
            TheContext()};
}
HostFrameCallback Frame() {
    return {[](void* context, LONG timeZone, char* frameTime) {
                Record(OfContext(context, "frame") + "(" + std::to_string(timeZone) + "," +
                       Quoted(frameTime) + ")");
            },
            TheContext()};
}
HostFrameCallback OtherFrame() {
    return {[](void* context, LONG timeZone, char* frameTime) {
                Record(OfContext(context, "otherFrame") + "(" + std::to_string(timeZone) + "," +
                       Quoted(frameTime) + ")");
            },
            TheContext()};
}

}  // namespace host_calls
