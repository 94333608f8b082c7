// The simulated alarm receiver's datagram parser: any bytes give an alarm or
// an error with a known code, and nothing is thrown (an exception here once
// ended the host's process from the receiving thread).
#include <variant>

#include "alarm_datagram.h"
#include "fuzz_check.h"
#include "vidrexevt.h"

namespace {

bool HasNul(const std::string& text) {
    return text.find('\0') != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const vidrexevt::ParsedDatagram parsed = vidrexevt::ParseAlarmDatagram(bytes, size);
    if (const auto* error = std::get_if<vidrexevt::DatagramError>(&parsed)) {
        FUZZ_CHECK(error->code >= vidrexevt::kNotJson && error->code <= vidrexevt::kContainsNul);
        FUZZ_CHECK(!error->description.empty() && !HasNul(error->description));
        FUZZ_CHECK(size <= vidrexevt::kMaxDatagramBytes || error->code == vidrexevt::kTooLarge);
        return 0;
    }
    const auto& alarm = std::get<vidrexevt::AlarmRecord>(parsed);
    FUZZ_CHECK(size <= vidrexevt::kMaxDatagramBytes);
    FUZZ_CHECK(!HasNul(alarm.timeDate) && !HasNul(alarm.messageID) && !HasNul(alarm.messageText) &&
               !HasNul(alarm.information));
    return 0;
}
