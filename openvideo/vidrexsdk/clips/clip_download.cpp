#include "clips/clip_download.h"

#include <cstdio>
#include <new>

#include "vidrexsdk.h"

namespace vidrexsdk {

void ClipProgress::Percent(LONG percent) {
    if (percent > reported_) {
        reported_ = percent;
        report_(percent);
    }
}

ClipDownload::ClipDownload(std::string fileName, ClipMaker maker, EventDispatcher& events)
    : fileName_(std::move(fileName)),
      maker_(std::move(maker)),
      events_(events),
      worker_([this] { Run(); }) {}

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
    events_.Post(EventRoute::kExport, [status, fileName = fileName_](IAppListener& l) {
        l.OnMP4DownloadStatus(status, fileName.c_str());
    });
}

void ClipDownload::Run() {
    ClipProgress progress([this](LONG percent) { Report(percent); }, cancelled_);
    ClipOutcome outcome;
    try {
        outcome = maker_(fileName_, progress);
    } catch (const std::bad_alloc&) {
        outcome.failure = kFileError;
        outcome.problem = "out of memory";
        outcome.fileMade = true;
    }
    // A file this download did not make is never removed; the maker has
    // closed the one it made.
    if (outcome.fileMade && (outcome.failure != kOk || outcome.cancelled)) {
        std::remove(fileName_.c_str());
    }
    // Finished before the final status goes out: a host that starts the next
    // download from inside that status must not be told one is running.
    finished_.store(true);
    if (outcome.failure != kOk) {
        events_.Post(EventRoute::kExport,
                     [error = outcome.failure,
                      description = "MP4 download of " + fileName_ + " failed: " + outcome.problem](
                         IAppListener& l) { l.OnError(error, description.c_str()); });
        Report(kDownloadFailed);
    } else {
        Report(outcome.cancelled ? kDownloadCancelled : kDownloadDone);
    }
}

}  // namespace vidrexsdk
