#include "devices/time_text.h"

#include <chrono>

#include "hostkit/time_text.h"

namespace vidrexsdk {

std::optional<Millis> ParseTimeText(const char* text) {
    const auto seconds = hostkit::ParseTimeText(text);
    if (!seconds) {
        return std::nullopt;
    }
    return *seconds * kMillisPerSecond;
}

std::string FormatTimeText(Millis time) {
    using namespace std::chrono;
    return hostkit::FormatTimeText(floor<seconds>(milliseconds{time}).count());
}

Millis UtcNow() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace vidrexsdk
