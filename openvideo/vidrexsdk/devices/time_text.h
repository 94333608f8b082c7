// The library's one time text, "YYYY-MM-DD HH:MM:SS", on the device's own
// clock (its local time). Times are kept as milliseconds since
// 1970-01-01 00:00:00 of that clock, so no time zone rule is applied: the
// text is the time the device shows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vidrexsdk {

using Millis = std::int64_t;

inline constexpr Millis kMillisPerSecond = 1000;

// The texts are hostkit's (hostkit/time_text.h, the one parser of them), on
// the library's scale of milliseconds. Parses exactly the form above (19
// characters, zero-padded fields, a real calendar date, hours 0..23, minutes
// and seconds 0..59). Null or anything else gives nothing.
std::optional<Millis> ParseTimeText(const char* text);

// The time text of the second that holds `time` (milliseconds are dropped,
// rounding toward the past).
std::string FormatTimeText(Millis time);

// Now in UTC, on the same scale.
Millis UtcNow();

}  // namespace vidrexsdk
