// What the tests of live sources share: media files made once per test
// program by the ffmpeg program, cameras served by GStreamer's RTSP server,
// a device file whose channels name them, and a Vidrex logged in to it with
// a window to paint into. POSIX only (the camera runs beside the tests).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rtspcamera/media_files.h"
#include "rtspcamera/rtsp_camera.h"
#include "vidrexsdk/stream_counters.h"
#include "vidrexsdk_test_support.h"

namespace vidrexsdk_test {

// The media file for `spec`, from the build's cache (made on first use).
// Empty, with a test failure, when the ffmpeg program could not make it.
std::filesystem::path TestMedia(const rtspcamera::MediaSpec& spec);

// A camera serving `file` at /cam to kCamera's user with `auth` (none,
// basic or digest).
rtspcamera::CameraConfig CameraServing(const std::filesystem::path& file,
                                       const std::string& auth = "digest",
                                       const std::string& video = "h264",
                                       const std::string& audio = "aac");

class LiveSourceTest : public ::testing::Test {
  protected:
    static constexpr int kWindowWidth = 320;
    static constexpr int kWindowHeight = 180;

    // Starts the camera; fails the test when it cannot.
    void StartCamera(const rtspcamera::CameraConfig& config);
    // Writes the device file and logs a Vidrex in to kCamera, the window
    // given as its display window.
    void Connect(const std::string& devices);
    LONG OpenLive(LONG channel = 1);
    LONG Control(LONG command, LONG parameter = 1);

    Vidrex& V() { return *device_->vidrex.get(); }
    RecordingListener& Listener() { return device_->listener; }
    VidrexStreamCounters Counters();
    // Waits until `count` more frames were painted than now.
    bool WaitPainted(std::int64_t count);
    bool SawPlayStatus(LONG status);
    bool SawDevStatus(LONG status);
    bool SawError(LONG code, Event* found = nullptr);
    std::size_t ErrorCount(LONG code);

    test_support::TempDir work_;
    std::unique_ptr<rtspcamera::RtspCamera> camera_;
    TestWindow window_{kWindowWidth, kWindowHeight};
    std::optional<ScopedDeviceFile> file_;
    std::optional<Connected> device_;  // last: goes first
};

}  // namespace vidrexsdk_test
