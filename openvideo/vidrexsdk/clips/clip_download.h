// One MP4 download on its own worker thread: the frames of a recorded range
// are drawn, encoded and muxed into a file, with OnMP4DownloadStatus progress
// (0..99), then kDownloadDone, kDownloadFailed (after an OnError) or
// kDownloadCancelled. A failed or cancelled download removes its file.
#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "devices/time_text.h"
#include "events/event_dispatcher.h"
#include "platform/win32/win32.h"

namespace vidrexsdk {

struct ClipRequest {
    LONG channel = 0;
    Millis start = 0;  // on the device's clock
    Millis end = 0;    // after start
    std::string fileName;
};

class ClipDownload {
  public:
    // Starts the worker at once. Its events go through `events` on the
    // export route; `events` must outlive this object.
    ClipDownload(ClipRequest request, EventDispatcher& events);
    // Cancels and waits for the worker.
    ~ClipDownload();
    ClipDownload(const ClipDownload&) = delete;
    ClipDownload& operator=(const ClipDownload&) = delete;

    // Any thread but the worker's: asks the worker to stop after its current
    // frame and waits for it, so the final status is queued when this
    // returns. Harmless when the worker has ended already.
    void Cancel();
    // True once the worker has only its final status left to queue.
    bool Finished() const { return finished_.load(); }

  private:
    void Run();
    void Report(LONG status);
    void Fail(LONG error, const std::string& problem);

    const ClipRequest request_;
    EventDispatcher& events_;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> finished_{false};
    std::thread worker_;  // last: starts once everything above is set
};

}  // namespace vidrexsdk
