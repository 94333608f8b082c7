// A real camera: GStreamer's RTSP server beside the demo serves a stream the
// ffmpeg program made, and a live player plays it through the system's
// public face: the first picture, the decoded picture in the window (saved
// as a PNG), a snapshot at the stream's own size, and the link lost and back.
#if !defined(_WIN32)
#include <chrono>
#include <string>

#include <mediacontrol/tarvel_media_player.h>
#include "event_tally.h"
#include "hostkit/wait_until.h"
#include "picture_files.h"
#include "report.h"
#include "rtspcamera/rtsp_camera.h"
#include "scenarios.h"
#include "shown_player.h"
#include "vidrexsdk/vidrexsdk.h"

namespace demo {
namespace {

using Clock = std::chrono::steady_clock;

void CheckDeviceTest(const DemoContext& context) {
    const hostkit::SimDevice& device = context.device;
    const bool reachable = TarvelMediaControl::TarvelMediaPlayer::TestDevice(
        device.type, Widen(device.address).c_str(), device.port, Widen(device.userName).c_str(),
        Widen(device.password).c_str());
    // The test's own session is closed before the answer comes back.
    ++Tally().closedPlayers;
    Verdict(reachable, "camera: device test connects to the camera", "reachable",
            "TestDevice answered false");
}

// Looks at the picture twice, once by sampling the window itself and once by reading a saved PNG
// back. Both need more than 20 sampled colours, so a window filled with one flat colour passes
// neither.
void CheckPicture(const DemoContext& context, ShownPlayer& shown) {
    // Declared outside the lambda so that the verdict can quote the count from the last poll,
    // whether or not the wait succeeded.
    int colours = 0;
    const bool drawn = hostkit::WaitUntil(
        [&] {
            colours = SampledWindowColours(shown.Window());
            return colours > 20;
        },
        std::chrono::seconds(5));
    Verdict(drawn, "camera: decoded video in the player's window",
            std::to_string(colours) + " colours sampled",
            "only " + std::to_string(colours) + " colour(s) in the window");
    const auto png = context.outDir / "camera.png";
    std::string error;
    PictureInfo info;
    // The save has to succeed before the load is tried, and the colour count is read only after a
    // successful load.
    Verdict(SaveWindowPng(shown.Window(), png, error) && LoadPicture(png, info, error) &&
                info.sampledColours > 20,
            "camera: PNG of a decoded frame", png.string(),
            error.empty() ? "a flat picture" : error);
}

// The expected size is the camera's, not the 640x360 host window's. For a 1280x720 camera, a
// 640x360 snapshot decodes but still fails, and the message then gives both sizes.
void CheckSnapshot(const DemoContext& context, ShownPlayer& shown) {
    const auto path = context.outDir / "camera-snapshot.jpg";
    PictureInfo info;
    std::string error;
    const bool decoded = shown.Snapshot(path, true, info, error);
    Verdict(
        decoded && info.width == context.cameraWidth && info.height == context.cameraHeight,
        "camera: snapshot at the stream's own size",
        path.string() + " (" + std::to_string(info.width) + "x" + std::to_string(info.height) + ")",
        decoded
            ? path.string() + " is " + std::to_string(info.width) + "x" +
                  std::to_string(info.height) + ", the stream " +
                  std::to_string(context.cameraWidth) + "x" + std::to_string(context.cameraHeight)
            : error);
}

// Needs a player that is already playing, since both waits look at the last play status the probe
// holds.
void CheckLinkLostAndBack(const DemoContext& context, ShownPlayer& shown) {
    context.camera->Kill();
    Say("camera: server killed");
    // This wait comes before the restart because WaitPlaying accepts whatever status is last: a 2
    // left from before the kill would satisfy it at once.
    const bool lost =
        hostkit::WaitUntil([&] { return shown.Probe().LastPlayStatus() == vidrexsdk::kConnecting; },
                           std::chrono::seconds(10));
    Verdict(lost, "camera: link lost reported",
            "play status 4 (reconnecting); " + shown.Probe().LastError(),
            "no play status 4 within 10 s");
    std::string error;
    // Without a server there is nothing to reconnect to, so the wait for playback is skipped.
    if (!Verdict(context.camera->Restart(error), "camera: server started again", "", error)) {
        return;
    }
    // The first wait after a lost link is 1 s.
    Verdict(shown.WaitPlaying(), "camera: reconnected and playing again", "play status 2",
            "no play status 2 within 10 s of the server's return");
}

}  // namespace

// Goes from the cheapest check to the most disruptive. A missing camera counts as a failure rather
// than a skipped scenario.
void RunCamera(const DemoContext& context) {
    if (context.camera == nullptr) {
        Fail("camera: live player", "no camera is running");
        return;
    }
    Say("camera " + context.device.cameraAddress + " (" + std::to_string(context.cameraWidth) +
        "x" + std::to_string(context.cameraHeight) +
        " H.264 and AAC made by the ffmpeg program, Digest login), channel " +
        std::to_string(context.device.cameraChannel));
    // Its verdict does not stop the run: the live player is tried even if the device test fails.
    CheckDeviceTest(context);
    std::string error;
    // Read before Open, so the reported milliseconds include creating the host window and the
    // player as well as connecting.
    const auto opened = Clock::now();
    // The empty start time selects live view. The channel is passed explicitly because the default
    // of 0 would fall back to device.channel.
    auto shown = ShownPlayer::Open(context, "camera", "", error, context.device.cameraChannel);
    if (!Verdict(shown != nullptr, "camera: live player placed in a host window", "", error)) {
        return;
    }
    shown->Probe().SetQuietFrames(true);
    const bool playing = shown->WaitPlaying();
    const auto firstPicture =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - opened);
    // The later checks all need a running picture. Returning here still closes the player, through
    // ShownPlayer's destructor.
    if (!Verdict(playing, "camera: first picture (play status 2)",
                 std::to_string(firstPicture.count()) + " ms after the player was built",
                 "no play status 2 within 10 s; last error: " + shown->Probe().LastError())) {
        return;
    }
    CheckPicture(context, *shown);
    CheckSnapshot(context, *shown);
    // Last of the checks because it kills the server that the picture and snapshot checks depend
    // on.
    CheckLinkLostAndBack(context, *shown);
    // Called explicitly to get its result; the destructor's second Close then finds no player and
    // does nothing.
    Verdict(shown->Close(), "camera: player closed", "", "its window still exists");
}

}  // namespace demo
#endif
