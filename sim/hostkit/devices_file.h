// What a host of the simulated libraries needs to set them up and feed them:
// a simulated recorder written as the video library's device file at run
// time. The password is drawn at random for each device made, so none is
// kept in a program, a test or an output folder between runs.
#pragma once

#include <filesystem>
#include <string>

#include "platform/win32/win32.h"

namespace hostkit {

struct SimDevice {
    LONG type = 1;
    std::string address = "192.0.2.10";
    LONG port = 8000;
    std::string userName = "operator";
    std::string password;
    LONG channel = 1;
    // One recorded stretch of `channel`, in the library's time texts.
    std::string recordingStart = "2024-03-07 12:00:00";
    std::string recordingEnd = "2024-03-07 13:00:00";
    // A second channel whose live video is a camera at this rtsp:// address
    // (with the device's user name and password); 0: none.
    LONG cameraChannel = 0;
    std::string cameraAddress;
    // A channel whose archive video and clips come from this folder of
    // recorded segments (UTF-8); 0: none.
    LONG recordingsChannel = 0;
    std::string recordingsFolder;
};

// A device with a fresh random password.
SimDevice MakeDevice();

// Writes the device file for `device` to `path` (owner-only permissions)
// and names it in the library's environment variable. Call before the first
// use of the library. Returns false with `error` set on failure.
bool WriteDevicesFile(const SimDevice& device, const std::filesystem::path& path,
                      std::string& error);

}  // namespace hostkit
