// What every end-to-end test stands on: the real module (libMediaControl)
// against the simulated vendor libraries, with a device file of the test's
// own, drive C in a temporary folder with the log's folder made, a host
// window for players, and a UDP sender for alarms.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "hostkit/datagram_sender.h"
#include "hostkit/devices_file.h"
#include "hostkit/time_text.h"
#include "platform/win32/win32.h"
#include "support/drive_c.h"
#include "support/temp_dir.h"
// The status values and result codes the simulated library documents.
#include "hostkit/wait_until.h"
#include "vidrexsdk/vidrexsdk.h"

namespace e2e {

// The one simulated recorder of a test's device file: channel 1 recorded
// over one hour (the test pattern), channel 3 the recorded H.264 segments of
// the openvideo tests (2024-03-07 12:00:00-12:00:30, a gap, 12:00:40-50), a
// password drawn at random for each test.
using SimDevice = hostkit::SimDevice;
inline constexpr LONG kRecordingsChannel = 3;

// Per test: writes the device file and names it in VIDREX_SIM_DEVICES,
// points drive C at a temporary folder with the log's folder made.
class SimEnvironment {
  public:
    SimEnvironment();
    SimEnvironment(const SimEnvironment&) = delete;
    SimEnvironment& operator=(const SimEnvironment&) = delete;

    const SimDevice& Device() const { return device_; }
    // Names a camera at this rtsp:// address as the device's `channel` (its
    // live video, with the device's user name and password) and writes the
    // device file again.
    void NameCamera(LONG channel, const std::string& address);
    // A path for a file the test makes (snapshots, clips).
    std::filesystem::path File(const std::string& name) const { return files_.Path() / name; }
    test_support::LogReader Log() const { return drive_.Log(); }

  private:
    test_support::ScopedDriveC drive_;
    test_support::TempDir files_;
    SimDevice device_;
};

// A visible top-level window of a class of the tests' own, destroyed (with
// whatever child is left in it) by its owner.
class HostWindow {
  public:
    HostWindow(int width, int height);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;
    HWND Handle() const { return window_; }

  private:
    HWND window_ = nullptr;
};

// "YYYY-MM-DD HH:MM:SS" as seconds on the device's clock; -1 when the text
// is not of that form.
inline long long SecondsOf(const std::string& timeText) {
    return hostkit::ParseTimeText(timeText).value_or(-1);
}
inline std::string TimeText(long long seconds) {
    return hostkit::FormatTimeText(seconds);
}

// A UDP port of 127.0.0.1 free right now, and one datagram sent to it.
inline int FreeUdpPort() {
    return hostkit::FindFreeUdpPort();
}
inline bool SendUdp(int port, const std::string& datagram) {
    std::string ignored;
    return hostkit::SendDatagram(port, datagram, ignored);
}

// Distinct colours in the window's pixel surface (0 without a surface).
int DistinctColours(HWND window);

}  // namespace e2e
