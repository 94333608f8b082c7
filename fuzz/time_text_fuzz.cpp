// The simulated video library's time texts: any bytes parse or are refused,
// and every accepted text comes back unchanged from FormatTimeText; any time
// of years 0000..9999 formats to a text that parses back to its second.
#include "devices/time_text.h"
#include "fuzz_check.h"

namespace {

// 0000-01-01 00:00:00 and 9999-12-31 23:59:59.999 on the library's scale.
constexpr vidrexsdk::Millis kFirst = -62167219200000;
constexpr vidrexsdk::Millis kLast = 253402300799999;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const auto time = input.Take<vidrexsdk::Millis>();
    if (time >= kFirst && time <= kLast) {
        const std::string text = vidrexsdk::FormatTimeText(time);
        const auto back = vidrexsdk::ParseTimeText(text.c_str());
        FUZZ_CHECK(back.has_value());
        FUZZ_CHECK(*back <= time && time - *back < vidrexsdk::kMillisPerSecond);
    }
    const std::string text = input.Rest();  // NUL-terminated by std::string
    const auto parsed = vidrexsdk::ParseTimeText(text.c_str());
    if (parsed) {
        FUZZ_CHECK(*parsed % vidrexsdk::kMillisPerSecond == 0);
        FUZZ_CHECK(vidrexsdk::FormatTimeText(*parsed) == std::string(text.c_str()));
    }
    return 0;
}
