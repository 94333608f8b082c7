// mediacontrol-demo: a host of MediaControl that uses only the system's
// public faces (the player control, the flat export and alarm functions)
// against the simulated vendor libraries, and checks what comes back.
#include <cstdio>
#include <filesystem>
#include <string>

#include "hostkit/datagram_sender.h"
#include "log_check.h"
#include "log_summary.h"
#include "options.h"
#if !defined(_WIN32)
#include "platform/win32/drive.h"
#include "rtspcamera/media_files.h"
#include "rtspcamera/rtsp_camera.h"
#endif
#include "recorded_frames.h"
#include "report.h"
#include "scenarios.h"

namespace {

using demo::DemoContext;

// The host's side of the log: the log's folder exists before anything is
// logged (the system never creates it). On the stand-in drive C points into
// the output folder; on Windows (and under Wine) it is the real drive C.
bool PrepareFolders(DemoContext& context, std::string& error) {
    std::error_code failure;
    context.outDir = std::filesystem::absolute(context.options.outDir, failure);
    std::filesystem::create_directories(context.outDir, failure);
    if (failure) {
        error = "cannot create " + context.outDir.string() + ": " + failure.message();
        return false;
    }
#if defined(_WIN32)
    context.driveRoot = "C:\\";
#else
    context.driveRoot = context.outDir / "drive-c";
#endif
    const std::filesystem::path& driveRoot = context.driveRoot;
    std::filesystem::create_directories(driveRoot / "Temp" / "Logs" / "Nuvalo", failure);
    if (failure) {
        error = "cannot create " + driveRoot.string() + ": " + failure.message();
        return false;
    }
#if !defined(_WIN32)
    win32_standin::SetDriveRoot(L'C', driveRoot.string());
#endif
    context.logFileAtStart = demo::TodaysLogFile(driveRoot);
    const auto size = std::filesystem::file_size(context.logFileAtStart, failure);
    context.logBytesAtStart = failure ? 0 : size;
    return true;
}

#if !defined(_WIN32)
// The camera scenario's camera: a 720p stream made by the ffmpeg program,
// served to the device's user, as the device's second channel.
std::unique_ptr<rtspcamera::RtspCamera> StartCamera(DemoContext& context, std::string& error) {
    const rtspcamera::MediaSpec spec{1280, 720, "h264", "aac", 30};
    const auto media = rtspcamera::MakeMedia(spec, rtspcamera::MediaCacheFolder(), error);
    if (!media) {
        return nullptr;
    }
    const auto work = context.outDir / "camera";
    std::error_code ignored;
    std::filesystem::create_directories(work, ignored);
    rtspcamera::CameraConfig config;
    config.auth = "digest";
    config.users = {{context.device.userName, context.device.password}};
    config.mounts = {{"/live", *media, spec.video, spec.audio}};
    auto camera = rtspcamera::RtspCamera::Start(config, work, error);
    if (camera) {
        context.device.cameraChannel = context.device.channel + 1;
        context.device.cameraAddress = camera->Address("/live");
        context.camera = camera.get();
        context.cameraWidth = spec.width;
        context.cameraHeight = spec.height;
    }
    return camera;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options = demo::ParseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), demo::Usage(argv[0]).c_str());
        return 2;
    }
    if (options->help) {
        std::printf("%s", demo::Usage(argv[0]).c_str());
        return 0;
    }
    demo::ThreadTag();  // the main thread is "main"

    DemoContext context;
    context.options = *options;
    context.device = hostkit::MakeDevice();
    context.alarmPort = options->alarmPort != 0 ? options->alarmPort : hostkit::FindFreeUdpPort();
    if (!PrepareFolders(context, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
#if !defined(_WIN32)
    std::unique_ptr<rtspcamera::RtspCamera> camera;
    if (context.options.Runs("camera")) {
        camera = StartCamera(context, error);
        if (!camera) {
            demo::Fail("camera: RTSP server started", error);
        }
    }
#endif
    if (context.options.Runs("archive") || context.options.Runs("export")) {
        // Recorded segments for the device's third channel; without them
        // (on Windows) archive video and clips are the test pattern's.
        if (const auto recordings = demo::DemoRecordings(error)) {
            context.recordings = *recordings;
            context.device.recordingsChannel = context.device.channel + 2;
            context.device.recordingsFolder = recordings->string();
        } else {
            demo::Say("no recorded segments (" + error + "): archive and export play the pattern");
        }
    }
    if (!hostkit::WriteDevicesFile(context.device, context.outDir / "devices.json", error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    demo::Say("output folder " + context.outDir.string());
    demo::Say("simulated recorder " + context.device.address + ":" +
              std::to_string(context.device.port) + ", channel " +
              std::to_string(context.device.channel) + ", recorded " +
              context.device.recordingStart + " .. " + context.device.recordingEnd);
    if (!context.recordings.empty()) {
        demo::Say("channel " + std::to_string(context.device.recordingsChannel) +
                  ": recorded segments in " + context.recordings.string());
    }

    struct Scenario {
        const char* name;
        void (*run)(const DemoContext&);
    };
    const Scenario scenarios[] = {
        {"device", &demo::RunDeviceTest},
        {"live", &demo::RunLive},
        {"snapshots", &demo::RunSnapshots},
        {"archive", &demo::RunArchive},
        {"export", &demo::RunExport},
        {"alarms", &demo::RunAlarms},
#if !defined(_WIN32)
        {"camera", &demo::RunCamera},
#endif
    };
    for (const Scenario& scenario : scenarios) {
        if (context.options.Runs(scenario.name)) {
            demo::Say(std::string("---- ") + scenario.name + " ----");
            scenario.run(context);
        }
    }
    demo::Say("---- log ----");
    demo::CheckLog(context);

    demo::Say(std::to_string(demo::PassedSteps()) + " step(s) passed, " +
              std::to_string(demo::FailedSteps()) + " failed");
    return demo::FailedSteps() == 0 ? 0 : 1;
}
