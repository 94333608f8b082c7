#include "alarm_datagram.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "vidrexevt.h"

namespace vidrexevt {
namespace {

using nlohmann::json;

DatagramError Error(LONG code, std::string description) {
    return {code, std::move(description)};
}

// The parser's messages start with "[json.exception.parse_error.101] ",
// which tells a host developer nothing; the rest says where and what.
std::string ParserMessage(const json::exception& error) {
    std::string_view message = error.what();
    if (const auto end = message.find("] ");
        message.starts_with('[') && end != std::string_view::npos) {
        message.remove_prefix(end + 2);
    }
    return std::string(message);
}

// Each reader returns an error when the field cannot be taken as it is.
std::optional<DatagramError> ReadText(const json& object, const char* name, bool required,
                                      std::string& out) {
    const auto found = object.find(name);
    if (found == object.end() || (!required && found->is_null())) {
        if (required) {
            return Error(kMissingField, std::string("required field '") + name + "' is missing");
        }
        return std::nullopt;
    }
    if (!found->is_string()) {
        return Error(kWrongFieldType, std::string("field '") + name + "' must be a string");
    }
    const auto& text = found->get_ref<const std::string&>();
    // The listener gets NUL-terminated texts: an escaped NUL would cut the
    // text short without anyone noticing.
    if (text.find('\0') != std::string::npos) {
        return Error(kContainsNul, std::string("field '") + name + "' contains a NUL character");
    }
    out = text;
    return std::nullopt;
}

std::optional<DatagramError> ReadLong(const json& object, const char* name, LONG& out) {
    const auto found = object.find(name);
    if (found == object.end()) {
        return Error(kMissingField, std::string("required field '") + name + "' is missing");
    }
    if (!found->is_number_integer()) {
        return Error(kWrongFieldType, std::string("field '") + name + "' must be an integer");
    }
    constexpr auto kMin = std::numeric_limits<LONG>::min();
    constexpr auto kMax = std::numeric_limits<LONG>::max();
    const bool fits =
        found->is_number_unsigned()
            ? found->get<std::uint64_t>() <= static_cast<std::uint64_t>(kMax)
            : found->get<std::int64_t>() >= kMin && found->get<std::int64_t>() <= kMax;
    if (!fits) {
        return Error(kOutOfRange, std::string("field '") + name + "' is out of range (" +
                                      std::to_string(kMin) + ".." + std::to_string(kMax) + ")");
    }
    out = static_cast<LONG>(found->get<std::int64_t>());
    return std::nullopt;
}

}  // namespace

ParsedDatagram ParseAlarmDatagram(std::string_view bytes, std::size_t receivedSize) {
    if (receivedSize > kMaxDatagramBytes) {
        return Error(kTooLarge, "datagram of " + std::to_string(receivedSize) +
                                    " bytes is larger than the " +
                                    std::to_string(kMaxDatagramBytes) + " bytes allowed");
    }
    if (const auto nul = bytes.find('\0'); nul != std::string_view::npos) {
        return Error(kContainsNul, "datagram contains a NUL byte at offset " + std::to_string(nul));
    }
    json document;
    try {
        document = json::parse(bytes.begin(), bytes.end());
    } catch (const json::out_of_range& error) {
        // A number beyond what a double holds ("1e400"): well-formed, but
        // no field could take it.
        return Error(kOutOfRange, "datagram holds a number out of range: " + ParserMessage(error));
    } catch (const json::exception& error) {
        return Error(kNotJson, "datagram is not valid JSON: " + ParserMessage(error));
    }
    if (!document.is_object()) {
        return Error(kNotAnObject,
                     std::string("datagram must be a JSON object, not ") + document.type_name());
    }

    AlarmRecord alarm;
    // Checked in the order of the listener's parameters, so the first
    // problem of a datagram is the one reported.
    for (auto problem : {ReadText(document, "timeDate", true, alarm.timeDate),
                         ReadLong(document, "channel", alarm.channel),
                         ReadLong(document, "alarmType", alarm.alarmType),
                         ReadText(document, "messageID", false, alarm.messageID),
                         ReadText(document, "messageText", false, alarm.messageText),
                         ReadText(document, "information", false, alarm.information)}) {
        if (problem) {
            return std::move(*problem);
        }
    }
    return alarm;
}

}  // namespace vidrexevt
