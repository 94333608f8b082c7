// The flat clip export: a recorded range downloaded into an MP4 file with a
// progress bar and checked with FFmpeg's libraries, then a download that is
// cancelled part way.
#include <chrono>
#include <filesystem>
#include <mutex>
#include <vector>

#include <mediacontrol/mediacontrol.h>
#include "event_tally.h"
#include "hostkit/time_text.h"
#include "hostkit/wait_until.h"
#include "media_probe.h"
#include "progress_bar.h"
#include "recorded_frames.h"
#include "report.h"
#include "scenarios.h"
#include "vidrexsdk/vidrexsdk.h"

namespace demo {
namespace {

// What the export callbacks received. They are plain functions, so this is
// the one place they can reach.
struct ExportInbox {
    std::mutex mutex;  // guards everything below
    // Only appended to, across all downloads of the run, so an index taken by StartDownload stays
    // valid and marks where that download's statuses begin.
    std::vector<int> statuses;
    // Borrowed: it points at a local variable of the exporting function, and is null while no bar
    // is attached.
    ProgressBar* bar = nullptr;
    int errors = 0;
};

ExportInbox& Inbox() {
    static ExportInbox inbox;
    return inbox;
}

// A status carries either progress or an outcome: values from 0 up to just below kDownloadDone are
// percentages, anything else ends the download.
bool IsFinal(int status) {
    return status < 0 || status >= vidrexsdk::kDownloadDone;
}

void MEDIACONTROL_CALLBACK OnExportError(int32_t error, const char* description) {
    {
        // The lock covers only the counter and is released before Say, which takes locks of its
        // own.
        std::lock_guard lock(Inbox().mutex);
        ++Inbox().errors;
    }
    Say("export error " + std::to_string(error) + ": " +
        (description != nullptr ? description : "(null)"));
}

void MEDIACONTROL_CALLBACK OnExportDeviceStatus(int32_t channel, int32_t status) {
    ++Tally().deviceStatus;
    Say("export device status: channel " + std::to_string(channel) + " status " +
        std::to_string(status));
}

// Stores each status for WaitForStatus, then shows it: progress goes to the bar, while a final
// status ends the bar's line and is printed as text.
void MEDIACONTROL_CALLBACK OnDownloadStatus(int32_t status, const char* fileName) {
    ++Tally().downloadStatus;
    ProgressBar* bar = nullptr;
    {
        std::lock_guard lock(Inbox().mutex);
        Inbox().statuses.push_back(status);
        bar = Inbox().bar;
    }
    if (!IsFinal(status)) {
        if (bar != nullptr) {
            bar->Update(status);
        }
        return;
    }
    // The bar's line has to end first, or on a terminal the text below would be written onto it.
    if (bar != nullptr) {
        bar->Finish();
    }
    Say("download status " + std::to_string(status) + " for " +
        (fileName != nullptr ? fileName : "(null)"));
}

// Starts a download and returns the index its statuses start at.
std::size_t StartDownload(const std::string& start, const std::string& end,
                          const std::filesystem::path& file, ProgressBar* bar) {
    std::size_t first = 0;
    {
        std::lock_guard lock(Inbox().mutex);
        Inbox().bar = bar;
        // Taken before MediaExport is called, so that no status of the new download is missed and
        // the final status of an earlier one is not mistaken for its own.
        first = Inbox().statuses.size();
    }
    std::error_code ignored;
    // Clears a leftover of an earlier run, which could otherwise pass for this download's result.
    // The overload with an error code does not throw, and the download goes ahead even if the
    // removal failed.
    std::filesystem::remove(file, ignored);
    Say("MediaExport(" + start + ", " + end + ", 0, 0, " + file.string() + ")");
    MediaExport(start.c_str(), end.c_str(), 0, 0, file.string().c_str());
    return first;
}

// The first status from `first` on that satisfies `wanted`, waiting up to
// `deadline`.
std::optional<int> WaitForStatus(std::size_t first, bool (*wanted)(int),
                                 std::chrono::seconds deadline) {
    std::optional<int> found;
    hostkit::WaitUntil(
        [&] {
            // Locked anew for each attempt, so the callbacks can append between attempts. Each
            // attempt scans from the same start again, which returns the earliest match even if
            // several statuses arrived in between.
            std::lock_guard lock(Inbox().mutex);
            for (std::size_t i = first; i < Inbox().statuses.size(); ++i) {
                if (wanted(Inbox().statuses[i])) {
                    found = Inbox().statuses[i];
                    return true;
                }
            }
            return false;
        },
        deadline);
    return found;
}

// Statuses that arrive after this find no bar and are only recorded, or printed if final. The
// callers run it before their local bar goes out of scope.
void DetachBar() {
    std::lock_guard lock(Inbox().mutex);
    Inbox().bar = nullptr;
}

// A 30 s range into export.mp4. `keyFrameSlack`: how much earlier than the
// range's start the clip may begin (a stream copy starts at the key frame
// before it).
void ExportRange(const DemoContext& context, std::int64_t from, double keyFrameSlack) {
    constexpr int kSeconds = 30;
    const auto file = context.outDir / "export.mp4";
    ProgressBar bar("export.mp4");
    const std::size_t first = StartDownload(hostkit::FormatTimeText(from),
                                            hostkit::FormatTimeText(from + kSeconds), file, &bar);
    // Encoding runs as fast as the machine allows; a sanitizer build is slow.
    const auto final = WaitForStatus(first, IsFinal, std::chrono::seconds(120));
    bar.Finish();
    DetachBar();
    if (!Verdict(
            final == vidrexsdk::kDownloadDone, "export: MP4 download done",
            "status " + std::to_string(vidrexsdk::kDownloadDone),
            final ? "final status " + std::to_string(*final) : "no final status within 120 s")) {
        return;
    }
    MediaInfo info;
    std::string error;
    if (!ProbeMedia(file, info, error)) {
        Fail("export: MP4 opens with FFmpeg", error);
        return;
    }
    const auto size = std::filesystem::file_size(file);
    char duration[32];
    std::snprintf(duration, sizeof duration, "%.2f s", info.durationSeconds);
    Say(file.string() + ": " + std::to_string(size) + " bytes, " + duration + ", " +
        std::to_string(info.width) + "x" + std::to_string(info.height));
    // One frame of tolerance either way.
    const bool lengthRight = info.durationSeconds > kSeconds - 0.2 &&
                             info.durationSeconds < kSeconds + keyFrameSlack + 0.2;
    Verdict(info.videoStreams == 1 && size > 0 && lengthRight, "export: MP4 opens with FFmpeg",
            std::string(duration) + " for a " + std::to_string(kSeconds) + " s range",
            std::to_string(info.videoStreams) + " video stream(s), " + duration + " for a " +
                std::to_string(kSeconds) + " s range");
}

// Cancels only after the download has reported progress, so that the cancel meets a running
// download and not one still starting.
void ExportAndCancel(const DemoContext& context) {
    const auto file = context.outDir / "cancelled.mp4";
    ProgressBar bar("cancelled.mp4");
    // The whole recording: long enough to be still running when cancelled.
    const std::size_t first =
        StartDownload(context.device.recordingStart, context.device.recordingEnd, file, &bar);
    // A negative first status is an error and does not count as progress, while 0 percent does.
    const auto started = WaitForStatus(
        first, [](int status) { return status >= 0; }, std::chrono::seconds(30));
    if (!started) {
        Fail("export: cancelled download", "the download reported no progress within 30 s");
        return;
    }
    Say("MediaExportCancel()");
    MediaExportCancel();
    // The scan starts at the download's first status again, so an outcome that came in before the
    // cancel is found too and fails the verdict unless it is kDownloadCancelled.
    const auto final = WaitForStatus(first, IsFinal, std::chrono::seconds(30));
    bar.Finish();
    DetachBar();
    // Whether the file is gone only changes the wording of the pass; the verdict rests on the
    // status alone.
    Verdict(final == vidrexsdk::kDownloadCancelled, "export: cancelled download",
            "status " + std::to_string(vidrexsdk::kDownloadCancelled) +
                (std::filesystem::exists(file) ? "" : ", partial file removed"),
            final ? "final status " + std::to_string(*final)
                  : "no final status within 30 s of the cancel");
}

}  // namespace

void RunExport(const DemoContext& context) {
    const hostkit::SimDevice& device = context.device;
    const auto recordingStart = hostkit::ParseTimeText(device.recordingStart);
    if (!recordingStart) {
        Fail("export", "the recording's start is not a time text");
        return;
    }
    const bool recorded = !context.recordings.empty();
    const auto setup = [&](LONG channel) {
        MediaExportSetupDevice(channel, device.type, device.address.c_str(), device.port,
                               device.userName.c_str(), device.password.c_str());
    };
    MediaExportInitialize(&OnExportError, &OnExportDeviceStatus, &OnDownloadStatus);
    setup(recorded ? device.recordingsChannel : device.channel);
    const bool open =
        hostkit::WaitUntil([] { return MediaExportOpenSuccess(); }, std::chrono::seconds(10));
    if (Verdict(open, "export: device open", "MediaExportOpenSuccess() = 1",
                "MediaExportOpenSuccess() stayed 0 for 10 s")) {
        if (recorded) {
            // Across four segment files, copied as recorded.
            Say("channel " + std::to_string(device.recordingsChannel) + ": recorded segments");
            ExportRange(context, *hostkit::ParseTimeText(kRecordedFrom) + 5,
                        kRecordedKeyFrameSeconds);
            // Copying is too quick to cancel part way: the cancel is shown on
            // the test pattern's encoded clip.
            setup(device.channel);
        } else {
            ExportRange(context, *recordingStart + 60, 0);
        }
        ExportAndCancel(context);
    }
    MediaExportDispose();
    Say("MediaExportDispose()");
}

}  // namespace demo
