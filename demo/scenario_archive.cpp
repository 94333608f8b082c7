// Archive playback: normal speed, fast forward, rewind, pause, frame steps
// and a seek, each checked against the frame times the player reports once
// a second.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>

#include "hostkit/time_text.h"
#include "hostkit/wait_until.h"
#include "picture_files.h"
#include "recorded_frames.h"
#include "report.h"
#include "scenarios.h"
#include "shown_player.h"

namespace demo {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFramesPerSecond = 25;  // the archive's frame rate: one step is 1/25 s

struct Sample {
    Clock::time_point arrived;
    std::int64_t video = 0;  // seconds on the device's clock
};

// Frame times that arrived after `since`, parsed; unparsable ones are left
// out.
std::vector<Sample> SamplesAfter(const PlayerProbe& probe, Clock::time_point since) {
    std::vector<Sample> samples;
    for (const FrameSample& frame : probe.Frames()) {
        if (frame.arrived > since) {
            if (const auto video = hostkit::ParseTimeText(frame.text)) {
                samples.push_back(Sample{frame.arrived, *video});
            }
        }
    }
    return samples;
}

std::optional<Sample> LastSample(const PlayerProbe& probe) {
    const auto samples = SamplesAfter(probe, Clock::time_point{});
    if (samples.empty()) {
        return std::nullopt;
    }
    return samples.back();
}

// Seconds of video per second of wall time over the samples after the
// first one after `since` (the first may have been read before the command
// took effect). At least two seconds between the samples compared, since
// the texts are whole seconds. Nothing when too few samples came.
std::optional<double> RateAfter(const PlayerProbe& probe, Clock::time_point since,
                                std::chrono::seconds step) {
    std::vector<Sample> samples;
    hostkit::WaitUntil(
        [&] {
            samples = SamplesAfter(probe, since);
            return samples.size() >= 4 && Clock::now() - since >= step;
        },
        step + std::chrono::seconds(10));
    if (samples.size() < 4) {
        return std::nullopt;
    }
    const Sample& first = samples[1];
    const Sample& last = samples.back();
    const double wall = std::chrono::duration<double>(last.arrived - first.arrived).count();
    if (wall <= 0) {
        return std::nullopt;
    }
    return static_cast<double>(last.video - first.video) / wall;
}

std::string RateText(const std::optional<double>& rate) {
    if (!rate) {
        return "too few frame times";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1fx", *rate);
    return text;
}

void CheckSpeed(ShownPlayer& shown, const char* step, bool forward, LONG speed,
                std::chrono::seconds length) {
    const auto since = Clock::now();
    if (forward) {
        shown.Player().FastForward(speed);
    } else {
        shown.Player().Rewind(speed);
    }
    const auto rate = RateAfter(shown.Probe(), since, length);
    // Half the speed asked for leaves room for timer ticks delayed by load.
    const bool ok = rate && (forward ? *rate >= speed / 2.0 : *rate <= -speed / 2.0);
    Verdict(ok, step, "video moved at " + RateText(rate),
            "video moved at " + RateText(rate) + ", expected about " + (forward ? "" : "-") +
                std::to_string(speed) + "x");
}

// Pause, then 10 s of single frames forward and 5 s back, then play again:
// the video resumes 5 s after where it was paused.
void CheckPauseAndSteps(ShownPlayer& shown) {
    const std::optional<Sample> before = LastSample(shown.Probe());
    shown.Player().Play();  // the last status was 2, so this pauses
    const bool paused = hostkit::WaitUntil([&] { return shown.Probe().LastPlayStatus() == 1; },
                                           std::chrono::seconds(5));
    if (!Verdict(paused && before.has_value(), "archive: Play toggles to pause", "play status 1",
                 "no play status 1 within 5 s")) {
        return;
    }
    const int forwardSteps = 10 * kFramesPerSecond;
    const int backSteps = 5 * kFramesPerSecond;
    for (int i = 0; i < forwardSteps; ++i) {
        shown.Player().NextFrame();
    }
    for (int i = 0; i < backSteps; ++i) {
        shown.Player().PreviousFrame();
    }
    Say("stepped " + std::to_string(forwardSteps) + " frames forward and " +
        std::to_string(backSteps) + " back");
    const auto resumedAt = Clock::now();
    shown.Player().Play();  // the last status was 1, so this plays
    // A report read just before the pause may still arrive after it, showing
    // at most a second past the last one; it says nothing about the steps.
    std::vector<Sample> after;
    hostkit::WaitUntil(
        [&] {
            after.clear();
            for (const Sample& sample : SamplesAfter(shown.Probe(), resumedAt)) {
                if (sample.video > before->video + 1) {
                    after.push_back(sample);
                }
            }
            return !after.empty();
        },
        std::chrono::seconds(8));
    if (after.empty()) {
        Fail("archive: frame steps", "no frame time after playing on");
        return;
    }
    const std::int64_t net = (forwardSteps - backSteps) / kFramesPerSecond;
    const auto wall =
        std::chrono::ceil<std::chrono::seconds>(after.front().arrived - before->arrived).count();
    // Video played only while not paused, so never longer than the wall time
    // between the two reports (plus one second for the texts' rounding).
    const bool ok = after.front().video >= before->video + net &&
                    after.front().video <= before->video + net + wall + 1;
    Verdict(ok, "archive: frame steps",
            hostkit::FormatTimeText(before->video) + " -> " +
                hostkit::FormatTimeText(after.front().video),
            "paused at " + hostkit::FormatTimeText(before->video) + ", played on at " +
                hostkit::FormatTimeText(after.front().video) + ", expected " + std::to_string(net) +
                " s later (at most " + std::to_string(wall) + " s of playing on top)");
}

void CheckSeek(ShownPlayer& shown, std::int64_t target) {
    const auto since = Clock::now();
    shown.Player().Seek(Widen(hostkit::FormatTimeText(target)).c_str());
    std::optional<Sample> landed;
    hostkit::WaitUntil(
        [&] {
            for (const Sample& sample : SamplesAfter(shown.Probe(), since)) {
                if (sample.video >= target - 60 && sample.video <= target + 600) {
                    landed = sample;
                    return true;
                }
            }
            return false;
        },
        std::chrono::seconds(8));
    if (!landed) {
        Fail("archive: seek",
             "no frame time near " + hostkit::FormatTimeText(target) + " within 8 s");
        return;
    }
    const auto wall = std::chrono::ceil<std::chrono::seconds>(landed->arrived - since).count();
    Verdict(landed->video >= target && landed->video <= target + wall + 1, "archive: seek",
            "to " + hostkit::FormatTimeText(target) + ", playing at " +
                hostkit::FormatTimeText(landed->video),
            "sought " + hostkit::FormatTimeText(target) + ", playing at " +
                hostkit::FormatTimeText(landed->video));
}

}  // namespace

// Where the scenario plays: the test pattern's recording, or the recorded
// segments when the demo has them.
struct ArchivePlan {
    LONG channel = 0;
    std::int64_t start = 0;
    std::int64_t seekTarget = 0;  // across the gap, for recorded segments
};

// The player paused at the sought frame: its picture (a snapshot at the
// recording's own size, and a PNG of the window) against the ffmpeg
// program's decode of the two seconds from the last frame time reported.
void CheckSoughtPicture(const DemoContext& context, ShownPlayer& shown) {
    const std::optional<Sample> last = LastSample(shown.Probe());
    shown.Player().Play();  // the last status was 2, so this pauses
    const bool paused = hostkit::WaitUntil([&] { return shown.Probe().LastPlayStatus() == 1; },
                                           std::chrono::seconds(5));
    const auto snapshot = context.outDir / "archive-seek.bmp";
    const auto png = context.outDir / "archive-seek.png";
    std::error_code ignored;
    std::filesystem::remove(snapshot, ignored);
    shown.Player().SnapShot(false, snapshot.wstring().c_str());
    std::string error;
    const bool windowSaved = SaveWindowPng(shown.Window(), png, error);
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    const bool loaded = windowSaved && LoadRgb(snapshot, width, height, rgb, error);
    if (!Verdict(paused && last && loaded, "archive: picture of the sought frame",
                 snapshot.filename().string() + " " + std::to_string(width) + "x" +
                     std::to_string(height) + ", " + png.filename().string(),
                 !paused ? "no play status 1 within 5 s" : (last ? error : "no frame time"))) {
        return;
    }
    // The segment of the second stretch that holds the frame.
    const auto from = hostkit::ParseTimeText(kRecordedFrom);
    const std::int64_t segmentStart = last->video - (last->video - *from) % 10;
    const std::string text = hostkit::FormatTimeText(segmentStart);
    const std::string name = text.substr(0, 4) + text.substr(5, 2) + text.substr(8, 2) + "-" +
                             text.substr(11, 2) + text.substr(14, 2) + text.substr(17, 2) + ".mp4";
    const auto distance = DistanceToRecordedFrames(context.recordings / name,
                                                   static_cast<int>(last->video - segmentStart), 2,
                                                   width, height, rgb, error);
    char measured[48];
    std::snprintf(measured, sizeof measured, "%.2f", distance.value_or(-1));
    // Two conversions from YUV to RGB of the same decoded frame differ by a
    // value or two; a different frame by far more.
    Verdict(distance && *distance < 3.0, "archive: sought frame is the recorded one",
            "mean difference " + std::string(measured) + " from ffmpeg's decode of " + name,
            distance
                ? "mean difference " + std::string(measured) + " from ffmpeg's decode of " + name
                : error);
}

void RunArchive(const DemoContext& context) {
    ArchivePlan plan;
    const bool recorded = !context.recordings.empty();
    if (recorded) {
        const auto from = hostkit::ParseTimeText(kRecordedFrom);
        plan.channel = context.device.recordingsChannel;
        plan.start = *from + 20;
        plan.seekTarget = *from + kFirstStretchSeconds + kGapSeconds + 10;
    } else {
        const auto recordingStart = hostkit::ParseTimeText(context.device.recordingStart);
        if (!recordingStart) {
            Fail("archive", "the recording's start is not a time text");
            return;
        }
        plan.channel = context.device.channel;
        plan.start = *recordingStart + 10LL * 60;
        plan.seekTarget = plan.start + 30LL * 60;
    }
    const std::int64_t start = plan.start;
    const auto step = std::chrono::seconds(context.options.stepSeconds);
    std::string error;
    auto shown =
        ShownPlayer::Open(context, "archive", hostkit::FormatTimeText(start), error, plan.channel);
    if (!Verdict(shown != nullptr, "archive: player placed",
                 "from " + hostkit::FormatTimeText(start) +
                     (recorded ? " (recorded segments)" : " (test pattern)"),
                 error)) {
        return;
    }
    if (!Verdict(shown->WaitPlaying(), "archive: play status 2 (playing)", "",
                 "no play status 2 within 10 s")) {
        return;
    }
    std::optional<Sample> first;
    hostkit::WaitUntil(
        [&] {
            first = LastSample(shown->Probe());
            return first.has_value();
        },
        std::chrono::seconds(5) + step);
    std::this_thread::sleep_for(step);
    if (!Verdict(first && first->video >= start && first->video <= start + 60,
                 "archive: playing from the start time",
                 first ? "first frame time " + hostkit::FormatTimeText(first->video) : "",
                 first ? "first frame time " + hostkit::FormatTimeText(first->video)
                       : "no frame time arrived")) {
        return;
    }
    CheckSpeed(*shown, "archive: fast forward x8", true, 8, step);
    CheckSpeed(*shown, "archive: rewind x4", false, 4, step);
    CheckSpeed(*shown, "archive: normal speed again", true, 1, step);
    CheckPauseAndSteps(*shown);
    CheckSeek(*shown, plan.seekTarget);
    if (recorded) {
        CheckSoughtPicture(context, *shown);
    }
    Verdict(shown->Close(), "archive: player closed", "", "its window still exists");
}

}  // namespace demo
