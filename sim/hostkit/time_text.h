// The video library's time texts, "YYYY-MM-DD HH:MM:SS" on the device's own
// clock, as seconds on that clock (no time zone rule is applied: the text is
// the time the device shows). The one parser of these texts, shared by the
// simulated library and its hosts; header-only, so the shared library and the
// static host kit both take it without either linking the other.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace hostkit {

namespace time_text_detail {

inline bool AllDigits(const char* text, std::size_t from, std::size_t count) {
    for (std::size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    return true;
}

inline int Field(const char* text, std::size_t from, std::size_t count) {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace time_text_detail

// Parses exactly the form above (19 characters, zero-padded fields, a real
// calendar date, hours 0..23, minutes and seconds 0..59). Null or anything
// else gives nothing.
inline std::optional<std::int64_t> ParseTimeText(const char* text) {
    using namespace std::chrono;
    using time_text_detail::AllDigits;
    using time_text_detail::Field;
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
    if (!date.ok() || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    const auto time = sys_days{date} + hours{hour} + minutes{minute} + seconds{second};
    return time.time_since_epoch().count();
}

inline std::optional<std::int64_t> ParseTimeText(const std::string& text) {
    return ParseTimeText(text.c_str());
}

// The time text of the second `time`.
inline std::string FormatTimeText(std::int64_t time) {
    using namespace std::chrono;
    const sys_seconds point{seconds{time}};
    const auto dayStart = floor<days>(point);
    const year_month_day date{dayStart};
    const hh_mm_ss clock{point - dayStart};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

}  // namespace hostkit
