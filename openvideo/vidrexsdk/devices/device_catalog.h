// The virtual devices of the device file, and the answers a device gives to a
// login. The file is named by the environment variable kDevicesVariable; no
// device is built in.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devices/live_source.h"
#include "devices/time_text.h"
#include "platform/win32/win32.h"

namespace vidrexsdk {

// A recorded span [start, end) on the device's clock.
struct TimeRange {
    Millis start = 0;
    Millis end = 0;
};

struct ChannelRecords {
    LONG number = 0;
    // The test pattern's recordings: sorted, with touching and overlapping
    // spans merged, so each entry is one stretch of continuous video.
    std::vector<TimeRange> recordings;
    // What live video shows; without one, the test pattern.
    std::optional<LiveSource> live;
    // A folder of recorded segment files (UTF-8, absolute once the device
    // file is read); empty for the test pattern. Scanned whenever a stream
    // or a download needs it (recordings/recordings_folder.h).
    std::string recordingsFolder;

    // The stretch that holds `time`, if any.
    std::optional<TimeRange> RecordingAt(Millis time) const;
    // The stretch that holds all of [start, end], if any.
    std::optional<TimeRange> RecordingCovering(Millis start, Millis end) const;
};

// Passwords are SecretTexts: no copy of one is left in memory the library
// gives back.
struct Device {
    LONG type = 0;
    std::string address;
    LONG port = 0;
    std::string userName;
    SecretText password;
    LONG utcOffsetSeconds = 0;
    std::vector<ChannelRecords> channels;

    const ChannelRecords* FindChannel(LONG number) const;
    // The channel whose live source a device test tries: the first that
    // names one, in the file's order. Null when none does.
    const ChannelRecords* FirstLiveChannel() const;
};

// What the host configured on a Vidrex.
struct DeviceSettings {
    LONG type = 0;
    std::string address;
    LONG port = 0;
    std::string userName;
    SecretText password;

    bool operator==(const DeviceSettings&) const = default;
};

// The answer to a login: a result code of vidrexsdk.h (kOk, kNoDevicesFile,
// kUnknownDevice, kLoginRefused), the device on kOk, and otherwise a
// description for OnError that never contains the password.
struct LoginAnswer {
    LONG result = 0;
    std::shared_ptr<const Device> device;
    std::string description;
};

// The devices of a device file's text, or (with no device) what is wrong
// with it. Relative media file paths and recordings folders are taken
// against `folder` (the device file's own, UTF-8; empty keeps them as
// written). Pure: nothing is opened; never throws but for memory.
struct DeviceFileContents {
    std::vector<std::shared_ptr<const Device>> devices;
    std::string problem;  // empty when the text was read
};
DeviceFileContents ParseDeviceFile(std::string_view text, std::string_view folder = {});

// Looks the settings up in the current device file. Thread-safe; the file is
// parsed again only when its path, size or modification time changed.
LoginAnswer LogIn(const DeviceSettings& settings);

}  // namespace vidrexsdk
