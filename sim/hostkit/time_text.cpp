/*
 * Converts between fixed-width time texts and seconds since 1970, treating the fields as UTC in
 * both directions.
 */
#include "hostkit/time_text.h"

#include <cstdio>
#include <ctime>
#include "hostkit/portable_runtime.h"

namespace hostkit {

std::optional<std::int64_t> ParseTimeText(const std::string& text) {
    std::tm fields{};
    int consumed = 0;
    // %n is not counted among the six conversions; it stores the characters read, so 19 proves the
    // whole text was used.
    if (text.size() != 19 ||
        std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &fields.tm_year, &fields.tm_mon,
                    &fields.tm_mday, &fields.tm_hour, &fields.tm_min, &fields.tm_sec,
                    &consumed) != 6 ||
        consumed != 19) {
        return std::nullopt;
    }
    // tm counts years from 1900 and months from 0: 2024-03 becomes 124 and 2.
    fields.tm_year -= 1900;
    fields.tm_mon -= 1;
    return UtcSeconds(fields);
}

std::string FormatTimeText(std::int64_t seconds) {
    const auto time = static_cast<std::time_t>(seconds);
    const std::tm fields = UtcFields(time);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &fields);
    return text;
}

}  // namespace hostkit
