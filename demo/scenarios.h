// The demo's scenarios. Each runs on the demo's user-interface thread (the
// main thread), prints its steps and their verdicts (report.h), and leaves
// nothing of the system running when it returns.
#pragma once

#include <cstdint>
#include <filesystem>

#include "hostkit/devices_file.h"
#include "options.h"

#if !defined(_WIN32)
namespace rtspcamera {
class RtspCamera;
}
#endif

namespace demo {

struct DemoContext {
    Options options;
    std::filesystem::path outDir;     // absolute
    std::filesystem::path driveRoot;  // the folder that is drive C (the log lands below it)
    hostkit::SimDevice device;
    // The folder of recorded segments that device.recordingsChannel plays
    // (recorded_frames.h); empty where there is none (Windows), and the
    // archive and export scenarios then play the test pattern's recordings.
    std::filesystem::path recordings;
    int alarmPort = 0;  // the port the alarm scenario listens on
    // Today's log file as the run began, and its size then: entries before
    // that offset are an earlier run's.
    std::filesystem::path logFileAtStart;
    std::uintmax_t logBytesAtStart = 0;
#if !defined(_WIN32)
    // The camera of the camera scenario, serving device.cameraChannel's
    // live video; null when that scenario does not run.
    rtspcamera::RtspCamera* camera = nullptr;
    int cameraWidth = 0;
    int cameraHeight = 0;
#endif
};

// TestDevice: a reachable device, an unknown address, a wrong password.
void RunDeviceTest(const DemoContext& context);
// A live player in a host window: callbacks, drawing, wheel zoom, a PNG.
void RunLive(const DemoContext& context);
// JPEG and BMP snapshots of a live player.
void RunSnapshots(const DemoContext& context);
// Archive playback: normal speed, fast forward, rewind, pause, frame steps,
// seek, and a picture of the frame sought, checked against the ffmpeg
// program's decode of the recording.
void RunArchive(const DemoContext& context);
// An MP4 export with a progress bar, checked with FFmpeg, then one that is
// cancelled.
void RunExport(const DemoContext& context);
// Alarms sent to the listener's port from the demo (and from outside).
void RunAlarms(const DemoContext& context);
#if !defined(_WIN32)
// A real camera: GStreamer's RTSP server serving a generated stream, played
// live: the first picture, the decoded picture in the window (a PNG), a
// snapshot at the stream's own size, the link lost and back.
void RunCamera(const DemoContext& context);
#endif

}  // namespace demo
