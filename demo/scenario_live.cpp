// A live player placed in a host window: its callbacks as they arrive, the
// video drawn into its window, a wheel zoom and a PNG of what it shows.
#include <chrono>
#include <thread>

#include "hostkit/wait_until.h"
#include "picture_files.h"
#include "platform/win32/win32.h"
#include "report.h"
#include "scenarios.h"
#include "shown_player.h"

namespace demo {
namespace {

// One wheel notch forward (positive) or back (negative) per count.
void TurnWheel(HWND window, int notches) {
    // The sign sits in the step and the loop runs over the absolute count; 0 notches send nothing.
    const int step = notches > 0 ? WHEEL_DELTA : -WHEEL_DELTA;
    for (int i = 0; i < (notches > 0 ? notches : -notches); ++i) {
        // The high word of wParam holds the signed distance. Going through short and WORD keeps a
        // negative step to 16 bits: -120 becomes 0xFF88, with no sign bits spilling above it after
        // the shift. The low word stays 0, meaning no keys or buttons are held.
        const auto distance = static_cast<WORD>(static_cast<short>(step));
        SendMessageW(window, WM_MOUSEWHEEL, static_cast<WPARAM>(distance) << 16, 0);
    }
}

// Judges the zoom from the picture itself: a magnified picture shows less of the scene, so fewer
// colour changes lie along the middle row. Zooming back must bring the first count back exactly.
void CheckWheelZoom(ShownPlayer& shown) {
    const char* step = "live: wheel zoom";
    const HWND window = shown.Window();
    const int before = MiddleRowColourChanges(window);
    // 20 notches take the zoom from 1x to 3x.
    TurnWheel(window, 20);
    int zoomed = before;
    const bool zoomedIn = hostkit::WaitUntil(
        [&] {
            zoomed = MiddleRowColourChanges(window);
            // A negative count is not a measurement and must not pass for a small one. With 24
            // changes before, 8 counts as zoomed in, while 24 or -1 keeps the wait going.
            return zoomed >= 0 && zoomed < before;
        },
        std::chrono::seconds(5));
    Say("wheel: 20 notches forward; colour changes along the middle row " + std::to_string(before) +
        " -> " + std::to_string(zoomed));
    TurnWheel(window, -20);
    int restored = zoomed;
    const bool zoomedOut = hostkit::WaitUntil(
        [&] {
            restored = MiddleRowColourChanges(window);
            return restored == before;
        },
        std::chrono::seconds(5));
    Say("wheel: 20 notches back; colour changes " + std::to_string(restored));
    // A starting count of 0 or less fails the step, since nothing could then be seen to shrink.
    Verdict(before > 0 && zoomedIn && zoomedOut, step, "the picture zoomed in and back out",
            "colour changes along the middle row went " + std::to_string(before) + " -> " +
                std::to_string(zoomed) + " -> " + std::to_string(restored));
}

// Loads the saved file back and judges what was read, so the check covers the file on disk and not
// just the success of the save. More than one sampled colour rules out a blank picture.
void CheckPng(const DemoContext& context, ShownPlayer& shown) {
    const char* step = "live: PNG of the player's window";
    const auto path = context.outDir / "player.png";
    std::string error;
    if (!SaveWindowPng(shown.Window(), path, error)) {
        Fail(step, error);
        return;
    }
    PictureInfo info;
    if (!LoadPicture(path, info, error)) {
        Fail(step, error);
        return;
    }
    Verdict(
        info.width == ShownPlayer::kWidth && info.height == ShownPlayer::kHeight &&
            info.sampledColours > 1,
        step,
        path.string() + " (" + std::to_string(info.width) + "x" + std::to_string(info.height) + ")",
        path.string() + " is " + std::to_string(info.width) + "x" + std::to_string(info.height) +
            " with " + std::to_string(info.sampledColours) + " colour(s)");
}

}  // namespace

// Takes the player through its checks in order. Without a player or the playing status the rest
// would be meaningless, so those two failures return early; later ones are reported and the run
// goes on.
void RunLive(const DemoContext& context) {
    std::string error;
    auto shown = ShownPlayer::Open(context, "live", "", error);
    if (!Verdict(shown != nullptr, "live: player placed in a host window",
                 "channel " + std::to_string(context.device.channel), error)) {
        return;
    }
    if (!Verdict(shown->WaitPlaying(), "live: play status 2 (playing)", "",
                 "no play status 2 within 10 s; last " +
                     std::to_string(shown->Probe().LastPlayStatus()))) {
        return;
    }
    const auto step = std::chrono::seconds(context.options.stepSeconds);
    const bool framed = hostkit::WaitUntil([&] { return shown->Probe().FrameCount() > 0; },
                                           std::chrono::seconds(5) + step);
    // One more step of waiting after the first frame time lets further callbacks arrive, so the
    // count printed below reflects a stretch of playing.
    std::this_thread::sleep_for(step);
    Verdict(
        framed, "live: frame-time callbacks",
        std::to_string(shown->Probe().FrameCount()) + " so far, last " +
            shown->Probe().LastFrameTime(),
        "no frame-time callback within " + std::to_string(5 + context.options.stepSeconds) + " s");
    int colours = 0;
    const bool drawn = hostkit::WaitUntil(
        [&] {
            // Kept outside the lambda so that the last sample is still there for the verdict's
            // text.
            colours = SampledWindowColours(shown->Window());
            return colours > 1;
        },
        std::chrono::seconds(5));
    Verdict(drawn, "live: video drawn in the player's window",
            std::to_string(colours) + " colours sampled", "the window shows a single colour");
    // The zoom check ends by turning the wheel back, so the PNG taken next is meant to show the
    // unzoomed picture.
    CheckWheelZoom(*shown);
    CheckPng(context, *shown);
    Verdict(shown->Close(), "live: player closed", "", "its window still exists");
}

}  // namespace demo
