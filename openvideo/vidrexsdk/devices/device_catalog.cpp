/*
 * Finds the device file through an environment variable, parses and checks its JSON, and answers
 * logins from the result. LogIn gets the catalog from CurrentCatalog, which calls ParseCatalog
 * when the file is new or changed; that reads the text and hands it to ParseDeviceFile. The
 * parsing helpers report bad input by throwing, and ParseDeviceFile catches it, so a catalog holds
 * either all the file's devices or none and a problem. Catalogs and devices are shared and const
 * once built, so a device given out stays valid after a reload replaces the cache.
 */
#include "devices/device_catalog.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include "devices/device_file.h"
#include "devices/secret_json.h"
#include "recordings/utf8_path.h"
#include "vidrexsdk.h"

namespace vidrexsdk {
namespace {

// The file holds passwords: nothing of it may stay in memory given back.
using json = SecretJson;

using Catalog = DeviceFileContents;

// The reference points into `object`, which must outlive it.
const json& Member(const json& object, const char* name) {
    const auto found = object.find(name);
    if (found == object.end()) {
        throw std::runtime_error(std::string("missing \"") + name + "\"");
    }
    return *found;
}

LONG IntegerMember(const json& object, const char* name) {
    const json& value = Member(object, name);
    // An unsigned value beyond INT64_MAX would wrap to a negative one.
    if (!value.is_number_integer() ||
        (value.is_number_unsigned() && value.get<unsigned long long>() > INT32_MAX) ||
        value.get<long long>() < INT32_MIN || value.get<long long>() > INT32_MAX) {
        throw std::runtime_error(std::string("\"") + name + "\" is not a 32-bit integer");
    }
    return static_cast<LONG>(value.get<long long>());
}

// Gives a reference into the document instead of a copy, so a password or address can go straight
// to SecretText.
const WipingString<char>& TextOf(const json& object, const char* name) {
    const json& value = Member(object, name);
    if (!value.is_string()) {
        throw std::runtime_error(std::string("\"") + name + "\" is not a text");
    }
    return value.get_ref<const WipingString<char>&>();
}

// Makes an ordinary std::string, which is not wiped when freed, so it is for members that are not
// secret. The length is passed so that null bytes inside survive, which RecordingsFolderMember
// tests for.
std::string TextMember(const json& object, const char* name) {
    const WipingString<char>& text = TextOf(object, name);
    return {text.data(), text.size()};
}

Millis TimeMember(const json& object, const char* name) {
    const std::string text = TextMember(object, name);
    const auto time = ParseTimeText(text.c_str());
    if (!time) {
        throw std::runtime_error(std::string("\"") + name +
                                 "\" is not \"YYYY-MM-DD HH:MM:SS\": " + text);
    }
    return *time;
}

// Returns the ranges sorted and apart: 10:00-11:00, 11:00-12:00 and 10:15-10:30 become
// 10:00-12:00. RecordingCovering depends on this, as it looks for one range that holds the whole
// span.
std::vector<TimeRange> MergedRecordings(const json& list) {
    if (!list.is_array()) {
        throw std::runtime_error("\"recordings\" is not a list");
    }
    std::vector<TimeRange> ranges;
    for (const json& entry : list) {
        const TimeRange range{TimeMember(entry, "start"), TimeMember(entry, "end")};
        // Equal times are refused as well, since a range's end is exclusive and it would hold
        // nothing.
        if (range.end <= range.start) {
            throw std::runtime_error("a recording ends before it starts");
        }
        ranges.push_back(range);
    }
    std::sort(ranges.begin(), ranges.end(),
              [](const TimeRange& a, const TimeRange& b) { return a.start < b.start; });
    std::vector<TimeRange> merged;
    for (const TimeRange& range : ranges) {
        // With the ranges sorted by start, only the last merged one can be touched. The maximum
        // matters when a range lies inside it: 10:15-10:30 must not shorten 10:00-12:00.
        if (!merged.empty() && range.start <= merged.back().end) {
            merged.back().end = std::max(merged.back().end, range.end);
        } else {
            merged.push_back(range);
        }
    }
    return merged;
}

// A folder given relative to the device file is found beside it.
std::string RecordingsFolderMember(const json& channel, std::string_view base) {
    std::string folder = TextMember(channel, "recordingsFolder");
    if (folder.empty() || folder.find('\0') != std::string::npos) {
        throw std::runtime_error("\"recordingsFolder\" is not a folder's path");
    }
    const std::filesystem::path path = PathFromUtf8(folder);
    if (path.is_absolute() || base.empty()) {
        return folder;
    }
    // Worked out on the text alone, so the folder need not exist: "../rec" beside "/srv/cameras"
    // gives "/srv/rec".
    return Utf8OfPath((PathFromUtf8(std::string(base)) / path).lexically_normal());
}

// The match is exact: "UDP" is refused, not taken as "udp" or as the default.
bool BooleanChoice(const std::string& text, const char* yes, const char* no, const char* name) {
    if (text == yes) {
        return true;
    }
    if (text != no) {
        throw std::runtime_error(std::string("\"") + name + "\" is \"" + no + "\" or \"" + yes +
                                 "\"");
    }
    return false;
}

LiveSource ParseLiveSource(const json& live, std::string_view folder) {
    if (!live.is_object()) {
        throw std::runtime_error("\"live\" is not an object");
    }
    // Refuses unknown fields so that a misspelt option is reported and not silently dropped.
    for (const auto& [key, value] : live.items()) {
        if (key != "rtsp" && key != "file" && key != "transport" && key != "timeoutMs") {
            throw std::runtime_error("\"live\" has an unknown field \"" +
                                     std::string(key.begin(), key.end()) + "\"");
        }
    }
    const bool camera = live.contains("rtsp");
    // Equal when both are present or neither is.
    if (camera == live.contains("file")) {
        throw std::runtime_error("\"live\" names either \"rtsp\" or \"file\"");
    }
    LiveSource source;
    if (camera) {
        source.kind = LiveSource::Kind::kCamera;
        source.address = SecretText(std::string_view(TextOf(live, "rtsp")));
        if (const std::string problem = CameraAddressProblem(source.address); !problem.empty()) {
            // The address may hold a password: the message never repeats it.
            throw std::runtime_error("a \"rtsp\" address is refused: " + problem);
        }
        if (live.contains("transport")) {
            source.udp = BooleanChoice(TextMember(live, "transport"), "udp", "tcp", "transport");
        }
        if (live.contains("timeoutMs")) {
            source.timeoutMs = IntegerMember(live, "timeoutMs");
            if (source.timeoutMs < kMinTimeoutMs || source.timeoutMs > kMaxTimeoutMs) {
                throw std::runtime_error("\"timeoutMs\" is not from " +
                                         std::to_string(kMinTimeoutMs) + " to " +
                                         std::to_string(kMaxTimeoutMs));
            }
        }
        return source;
    }
    // Refused, not ignored: a file source makes no use of them.
    if (live.contains("transport") || live.contains("timeoutMs")) {
        throw std::runtime_error("\"transport\" and \"timeoutMs\" are for \"rtsp\" sources");
    }
    source.kind = LiveSource::Kind::kFile;
    source.address = SecretText(std::string_view(TextOf(live, "file")));
    if (const std::string problem = FilePathProblem(source.address); !problem.empty()) {
        throw std::runtime_error("a \"file\" path is refused: " + problem);
    }
    const std::filesystem::path path(source.address.view());
    if (path.is_relative() && !folder.empty()) {
        source.address =
            SecretText((std::filesystem::path(folder) / path).lexically_normal().string());
    }
    return source;
}

// `folder` is the base for relative paths in the channels. Of the device's own fields only
// utcOffsetSeconds may be missing, and the first bad value ends the parse by throwing.
Device ParseDevice(const json& entry, std::string_view folder) {
    if (!entry.is_object()) {
        throw std::runtime_error("a device is not an object");
    }
    Device device;
    device.type = IntegerMember(entry, "type");
    device.address = TextMember(entry, "address");
    device.port = IntegerMember(entry, "port");
    device.userName = TextMember(entry, "userName");
    device.password = SecretText(std::string_view(TextOf(entry, "password")));
    if (entry.contains("utcOffsetSeconds")) {
        device.utcOffsetSeconds = IntegerMember(entry, "utcOffsetSeconds");
    }
    const json& channels = Member(entry, "channels");
    if (!channels.is_array()) {
        throw std::runtime_error("\"channels\" is not a list");
    }
    for (const json& channel : channels) {
        ChannelRecords records;
        records.number = IntegerMember(channel, "number");
        // Searches the channels added so far, so each number occurs once and FindChannel has a
        // single answer.
        if (device.FindChannel(records.number) != nullptr) {
            throw std::runtime_error("channel " + std::to_string(records.number) + " twice");
        }
        if (channel.contains("recordings") && channel.contains("recordingsFolder")) {
            throw std::runtime_error("channel " + std::to_string(records.number) +
                                     " has both \"recordings\" and \"recordingsFolder\"");
        }
        if (channel.contains("recordings")) {
            records.recordings = MergedRecordings(channel["recordings"]);
        }
        if (channel.contains("live")) {
            records.live = ParseLiveSource(channel["live"], folder);
            // The device's login matters only to a camera whose address has none of its own. Its
            // length is taken after encoding, where one byte may grow to three: "@" becomes "%40".
            // Checking here reports it when the file is parsed.
            if (records.live->kind == LiveSource::Kind::kCamera &&
                !HasOwnCredentials(records.live->address) &&
                EncodedUserInfo(device.userName, device.password).size() > kMaxUserInfoBytes) {
                throw std::runtime_error(
                    "the user name and password are too long for a camera: at most " +
                    std::to_string(kMaxUserInfoBytes) + " bytes once percent-encoded");
            }
        }
        if (channel.contains("recordingsFolder")) {
            records.recordingsFolder = RecordingsFolderMember(channel, folder);
        }
        device.channels.push_back(std::move(records));
    }
    return device;
}

Catalog ParseCatalog(DeviceFile& file) {
    const DeviceFileBytes text = file.Read();
    Catalog catalog;
    if (!file.Problem().empty()) {
        catalog.problem = file.Problem();
        return catalog;
    }
    // Relative folders in the file are taken from the file's own folder.
    std::error_code error;
    // On an error the path is empty, and ParseDeviceFile then leaves relative paths as they are.
    const auto where =
        std::filesystem::absolute(PathFromUtf8(file.Stamp().path), error).parent_path();
    catalog = ParseDeviceFile(std::string_view(text.data(), text.size()), Utf8OfPath(where));
    if (!catalog.problem.empty()) {
        catalog.problem =
            "the device file " + file.Stamp().path + " is invalid: " + catalog.problem;
    }
    return catalog;
}

// The one parsed catalog of the process, shared by every Vidrex. The file
// is opened at each look-up and read again only when it changed.
std::shared_ptr<const Catalog> CurrentCatalog() {
    static std::mutex mutex;
    static DeviceFileStamp cachedStamp;
    static std::shared_ptr<const Catalog> cached;

    const char* variable = std::getenv(kDevicesVariable);
    if (variable == nullptr || *variable == '\0') {
        // Built anew and not cached, so setting the variable later takes effect at the next
        // look-up.
        auto none = std::make_shared<Catalog>();
        none->problem = std::string("no device file: ") + kDevicesVariable + " is not set";
        return none;
    }
    DeviceFile file(variable);
    // Held through the parse, so threads that meet a changed file together wait and find it
    // parsed.
    const std::lock_guard lock(mutex);
    if (!cached || !file.Problem().empty() || !(file.Stamp() == cachedStamp)) {
        cached = std::make_shared<const Catalog>(ParseCatalog(file));
        // A file that could not be read leaves an empty stamp, so the next look-up tries again.
        // One that was read but is invalid keeps its stamp and its problem until it changes.
        cachedStamp = file.Problem().empty() ? file.Stamp() : DeviceFileStamp{};
    }
    return cached;
}

// Compares without stopping at the first difference, so the time a refusal
// takes says nothing about how much of the password was right.
bool SameSecret(std::string_view a, std::string_view b) {
    // A difference in length sets a bit that later ORs cannot clear, so "abc" against "ab" fails
    // whatever the loop finds. The loop runs over all of `a`, with 0 in place of bytes `b` lacks;
    // LogIn passes the stored password as `a`.
    unsigned difference = a.size() == b.size() ? 0U : 1U;
    for (std::size_t i = 0; i < a.size(); ++i) {
        difference |=
            static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(i < b.size() ? b[i] : 0);
    }
    return difference == 0;
}

}  // namespace

DeviceFileContents ParseDeviceFile(std::string_view text, std::string_view folder) {
    Catalog catalog;
    try {
        const json document = ParseLeavingNoCopy(text);
        const json& devices = Member(document, "devices");
        if (!devices.is_array()) {
            throw std::runtime_error("\"devices\" is not a list");
        }
        for (const json& entry : devices) {
            catalog.devices.push_back(std::make_shared<const Device>(ParseDevice(entry, folder)));
        }
    } catch (const std::exception& error) {
        // One bad entry discards the devices parsed before it, so no login works from half a file.
        catalog.devices.clear();
        catalog.problem = error.what();
    }
    return catalog;
}

// The start belongs to the range, the end does not: 10:00-11:00 answers for 10:00 but not for
// 11:00.
std::optional<TimeRange> ChannelRecords::RecordingAt(Millis time) const {
    for (const TimeRange& range : recordings) {
        if (range.start <= time && time < range.end) {
            return range;
        }
    }
    return std::nullopt;
}

// Here `end` is itself exclusive, so it may equal the range's end. Two ranges with a gap between
// them never cover a span together.
std::optional<TimeRange> ChannelRecords::RecordingCovering(Millis start, Millis end) const {
    for (const TimeRange& range : recordings) {
        if (range.start <= start && end <= range.end) {
            return range;
        }
    }
    return std::nullopt;
}

// The pointer leads into `channels`: it lasts no longer than the device, and only while the vector
// does not grow.
const ChannelRecords* Device::FindChannel(LONG number) const {
    for (const ChannelRecords& channel : channels) {
        if (channel.number == number) {
            return &channel;
        }
    }
    return nullptr;
}

const ChannelRecords* Device::FirstLiveChannel() const {
    for (const ChannelRecords& channel : channels) {
        if (channel.live) {
            return &channel;
        }
    }
    return nullptr;
}

// Type, address and port pick the device, and the first match decides: a second entry with the
// same three is never tried, even if its password would fit.
LoginAnswer LogIn(const DeviceSettings& settings) {
    const auto catalog = CurrentCatalog();
    if (!catalog->problem.empty()) {
        return {kNoDevicesFile, nullptr, catalog->problem};
    }
    const std::string where = settings.address + ":" + std::to_string(settings.port) + " (type " +
                              std::to_string(settings.type) + ")";
    for (const auto& device : catalog->devices) {
        if (device->type == settings.type && device->address == settings.address &&
            device->port == settings.port) {
            if (device->userName == settings.userName &&
                SameSecret(device->password.view(), settings.password.view())) {
                return {kOk, device, {}};
            }
            // The text does not tell which of the two was wrong.
            return {kLoginRefused, nullptr,
                    "login to " + where + " refused: wrong user name or password"};
        }
    }
    return {kUnknownDevice, nullptr, "no device at " + where};
}

}  // namespace vidrexsdk
