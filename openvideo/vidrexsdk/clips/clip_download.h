// One MP4 download on its own worker thread: a clip maker writes the file
// while OnMP4DownloadStatus reports its progress (0..99), then kDownloadDone,
// kDownloadFailed (after an OnError) or kDownloadCancelled. A failed or
// cancelled download removes the file it made.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "events/event_dispatcher.h"
#include "platform/win32/win32.h"

namespace vidrexsdk {

// What a clip maker sees of its download. Worker thread only.
class ClipProgress {
  public:
    explicit ClipProgress(std::function<void(LONG)> report, const std::atomic<bool>& cancelled)
        : report_(std::move(report)), cancelled_(cancelled) {}

    // Reports `percent` (0..99) when it is more than was reported before; the
    // first call reports even 0.
    void Percent(LONG percent);
    // True once the download should stop; the maker returns soon after.
    bool Cancelled() const { return cancelled_.load(); }

  private:
    std::function<void(LONG)> report_;
    const std::atomic<bool>& cancelled_;
    LONG reported_ = -1;
};

// How a clip maker ended.
struct ClipOutcome {
    LONG failure = 0;     // a result of vidrexsdk.h; 0 when the clip is whole or cancelled
    std::string problem;  // with a failure: why, for the OnError
    bool cancelled = false;
    bool fileMade = false;  // the maker created the file (so it may be removed)
};

// Writes the clip to the file it is given, polling progress.Cancelled().
using ClipMaker = std::function<ClipOutcome(const std::string& fileName, ClipProgress& progress)>;

class ClipDownload {
  public:
    // Starts the worker at once. Its events go through `events` on the
    // export route; `events` must outlive this object.
    ClipDownload(std::string fileName, ClipMaker maker, EventDispatcher& events);
    // Cancels and waits for the worker.
    ~ClipDownload();
    ClipDownload(const ClipDownload&) = delete;
    ClipDownload& operator=(const ClipDownload&) = delete;

    // Any thread but the worker's: asks the worker to stop and waits for it,
    // so the final status is queued when this returns. Harmless when the
    // worker has ended already.
    void Cancel();
    // True once the worker has only its final status left to queue.
    bool Finished() const { return finished_.load(); }

  private:
    void Run();
    void Report(LONG status);

    const std::string fileName_;
    const ClipMaker maker_;
    EventDispatcher& events_;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> finished_{false};
    std::thread worker_;  // last: starts once everything above is set
};

}  // namespace vidrexsdk
