/*
 * Converts between "YYYY-MM-DD hh:mm:ss" text and milliseconds since 1970-01-01 UTC, and reads the
 * system clock in the same unit. Parsing checks the text's shape, then its values, and returns
 * nullopt if either is wrong. Formatting drops the milliseconds, so a formatted time parses back
 * up to 999 ms earlier.
 */
#include "time_text.h"

#include <chrono>
#include <cstdio>
#include <cstring>

namespace vidrexsdk {
namespace {

bool AllDigits(const char* text, std::size_t from, std::size_t count) {
    for (std::size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    return true;
}

// Relies on AllDigits having passed for the same range; "07" gives 0, then 7.
int Field(const char* text, std::size_t from, std::size_t count) {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

std::optional<Millis> ParseTimeText(const char* text) {
    using namespace std::chrono;
    // Must come first: it keeps the fixed positions below, up to 18, inside the text.
    if (text == nullptr || std::strlen(text) != 19) {
        return std::nullopt;
    }
    // Checking every position keeps "2024-3-7 1:5:9" and signs out, which
    // sscanf's %d would let through.
    if (!AllDigits(text, 0, 4) || text[4] != '-' || !AllDigits(text, 5, 2) || text[7] != '-' ||
        !AllDigits(text, 8, 2) || text[10] != ' ' || !AllDigits(text, 11, 2) || text[13] != ':' ||
        !AllDigits(text, 14, 2) || text[16] != ':' || !AllDigits(text, 17, 2)) {
        return std::nullopt;
    }
    const year_month_day date{year{Field(text, 0, 4)},
                              month{static_cast<unsigned>(Field(text, 5, 2))},
                              day{static_cast<unsigned>(Field(text, 8, 2))}};
    const int hour = Field(text, 11, 2);
    const int minute = Field(text, 14, 2);
    const int second = Field(text, 17, 2);
    // ok() knows month lengths and leap years, so 2024-02-29 passes and 2023-02-29 does not.
    // Second 60 is refused too.
    if (!date.ok() || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    // "1970-01-02 00:00:01" is 86400 + 1 seconds, returned as 86401000.
    const auto time = sys_days{date} + hours{hour} + minutes{minute} + seconds{second};
    return duration_cast<milliseconds>(time.time_since_epoch()).count();
}

std::string FormatTimeText(Millis time) {
    using namespace std::chrono;
    const sys_time<milliseconds> point{milliseconds{time}};
    // floor rounds towards the past, so -1 gives 1969-12-31 23:59:59; truncation would pick
    // 1970-01-01 and leave a negative time of day.
    const auto dayStart = floor<days>(point);
    const year_month_day date{dayStart};
    const hh_mm_ss clock{floor<seconds>(point - dayStart)};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

Millis UtcNow() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace vidrexsdk
