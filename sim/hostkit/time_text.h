// The video library's time texts, "YYYY-MM-DD HH:MM:SS" on the device's
// clock, as seconds on that clock (no time zone is applied).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace hostkit {

std::optional<std::int64_t> ParseTimeText(const std::string& text);
std::string FormatTimeText(std::int64_t seconds);

}  // namespace hostkit
