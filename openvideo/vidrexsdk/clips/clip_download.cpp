#include "clips/clip_download.h"

#include <cstdio>
#include <memory>

#include "clips/mp4_writer.h"
#include "pattern/frame_renderer.h"
#include "vidrexsdk.h"

namespace vidrexsdk {

ClipDownload::ClipDownload(ClipRequest request, EventDispatcher& events)
    : request_(std::move(request)), events_(events), worker_([this] { Run(); }) {}

ClipDownload::~ClipDownload() {
    Cancel();
}

void ClipDownload::Cancel() {
    cancelled_.store(true);
    if (worker_.joinable()) {
        worker_.join();
    }
}

void ClipDownload::Report(LONG status) {
    events_.Post(EventRoute::kExport, [status, fileName = request_.fileName](IAppListener& l) {
        l.OnMP4DownloadStatus(status, fileName.c_str());
    });
}

void ClipDownload::Fail(LONG error, const std::string& problem) {
    events_.Post(
        EventRoute::kExport,
        [error, description = "MP4 download of " + request_.fileName + " failed: " + problem](
            IAppListener& l) { l.OnError(error, description.c_str()); });
    Report(kDownloadFailed);
}

void ClipDownload::Run() {
    const Millis frameMillis = kMillisPerSecond / kClipFramesPerSecond;
    const Millis frames = (request_.end - request_.start + frameMillis - 1) / frameMillis;
    std::string problem;
    LONG failure = kOk;
    bool cancelled = false;
    auto writer = Mp4Writer::Create(request_.fileName, kClipWidth, kClipHeight,
                                    kClipFramesPerSecond, problem);
    if (!writer) {
        failure = problem.find("encoder") != std::string::npos ? kEncoderMissing : kFileError;
    } else {
        Report(0);
        LONG reported = 0;
        for (Millis i = 0; i < frames && failure == kOk; ++i) {
            if (cancelled_.load()) {
                cancelled = true;
                break;
            }
            const FrameSpec spec{kClipWidth, kClipHeight, request_.channel,
                                 request_.start + i * frameMillis, 10};
            if (!writer->Add(RenderFrame(spec), problem)) {
                failure = kFileError;
            }
            const auto percent = static_cast<LONG>(i * 100 / frames);
            if (percent > reported) {
                reported = percent;
                Report(percent);
            }
        }
        if (failure == kOk && !cancelled && !writer->Finish(problem)) {
            failure = kFileError;
        }
    }
    // The file is closed before it is removed or reported. A file this
    // download did not make is never removed.
    const bool fileMade = writer != nullptr;
    writer.reset();
    if (fileMade && (failure != kOk || cancelled)) {
        std::remove(request_.fileName.c_str());
    }
    // Finished before the final status goes out: a host that starts the next
    // download from inside that status must not be told one is running.
    finished_.store(true);
    if (failure != kOk) {
        Fail(failure, problem);
    } else {
        Report(cancelled ? kDownloadCancelled : kDownloadDone);
    }
}

}  // namespace vidrexsdk
