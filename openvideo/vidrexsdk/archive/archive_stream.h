// Archive playback of one channel's recordings: a thread that decodes the
// recorded segments and paints their frames into the window at the pace of
// the recorder's clock, forward or backward at 1 to 64 times real time, or
// holds a frame (paused, after a single frame, at an edge of a stretch).
//
//  - Forward up to kEveryFrameUpToSpeed decodes every frame; faster, only
//    the key frames (the frames between are skipped, never decoded).
//  - Backward decodes the group of pictures before the frame shown, from its
//    key frame, and shows it in reverse; faster than kEveryFrameUpToSpeed,
//    key frames alone, one after another backward.
//  - Single frames step to the next or the previous frame; a previous frame
//    is decoded from the key frame before it, and the frames around the one
//    shown are kept (within kFrameMemoryBudget) so stepping to and fro costs
//    nothing more.
//  - Playing stops at the edges of the stretch of recordings it is in: the
//    last (or first) frame is held and the state becomes kAtEdge.
//
// The frame time is the shown frame's time on the recorder's clock.
//
// Threads: every operation from any thread. Reports (an edge, an error)
// come on the stream's thread, never after Stop has returned.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "archive/frame_cursor.h"
#include "frame_image.h"
#include "media/last_picture.h"
#include "platform/win32/win32.h"
#include "present/window_painter.h"
#include "recordings/recording_set.h"
#include "stream_counters.h"

namespace vidrexsdk {

inline constexpr LONG kEveryFrameUpToSpeed = 4;
// Decoded frames one stream may keep for backward play and single frames.
inline constexpr std::size_t kFrameMemoryBudget = 64U << 20U;

struct ArchiveStreamSettings {
    LONG channel = 0;
    std::shared_ptr<const RecordingSet> recordings;
    Micros start = 0;  // in a stretch of `recordings`
    HWND window = nullptr;
    LONG zoomScale = 10;
};

struct ArchiveStreamReports {
    std::function<void(LONG status)> playStatus;                     // kAtEdge
    std::function<void(LONG error, std::string description)> error;  // a segment went bad
};

class ArchiveStream {
  public:
    // Decodes and paints the frame showing at settings.start on the calling
    // thread, then plays forward at speed 1 from it. Null, with a
    // description, when no frame there can be decoded.
    static std::unique_ptr<ArchiveStream> Open(ArchiveStreamSettings settings,
                                               ArchiveStreamReports reports, std::string& problem);
    ~ArchiveStream();
    ArchiveStream(const ArchiveStream&) = delete;
    ArchiveStream& operator=(const ArchiveStream&) = delete;

    // No report goes out and nothing is painted once this returns.
    void Stop();

    void SetWindow(HWND window) { painter_.SetWindow(window); }
    void SetZoom(LONG zoomScale) { painter_.SetZoom(zoomScale); }

    // kPlaying, kPaused or kAtEdge.
    LONG PlayState() const;
    // The shown frame's time.
    Micros FrameTime() const { return shownTime_.load(); }

    void Pause();
    // 1..kMaxSpeed forward; negative backward.
    void Play(LONG speed);
    // One frame forward (+1) or back (-1), then paused; returns once that
    // frame is shown (or there is none that way).
    void Step(int direction);

    // The shown frame at its own size.
    FrameImage Snapshot() const { return lastPicture_.Copy(); }
    VidrexStreamCounters Counters() const;

  private:
    ArchiveStream(ArchiveStreamSettings settings, ArchiveStreamReports reports);

    // Where the recorder's clock was anchored to the steady clock: the
    // command count it was anchored for, and the two times then.
    struct PlayAnchor {
        std::uint64_t seen = 0;
        std::chrono::steady_clock::time_point steady;
        Micros time = 0;
    };

    void Run();
    // Under mutex_ (released while it works): one queued single frame.
    void RunStepLocked(std::unique_lock<std::mutex>& lock);
    // Under mutex_ (released while decoding and painting): the next frame
    // played, shown when the recorder's clock reaches it, unless a command
    // comes first.
    void PlayNextLocked(std::unique_lock<std::mutex>& lock, PlayAnchor& anchor);
    // Runs on the stream's thread with mutex_ released: the next frame of
    // the way the stream plays, kept until it is shown.
    FrameCursor::Result NextForward(bool keysOnly);
    FrameCursor::Result NextBackward(bool keysOnly);
    // The frame NextForward (or NextBackward) kept, shown.
    void ShowPlayed(bool forward, bool paint);
    // With mutex_ released: single frames. The frame next to the one shown,
    // from those kept or decoded, and the one shown kept on the other side;
    // false when there is none that way.
    void DoStep(int direction);
    bool TakeStepForward(DecodedFrame& next);
    bool TakeStepBackward(DecodedFrame& next);
    // Drops kept frames beyond the memory budget.
    void TrimKeptFrames();
    void Show(DecodedFrame frame, bool paint);
    // Under mutex_: holds at the edge and reports it (or the error).
    void HoldAtEdgeLocked(FrameCursor::Result result);
    // Takes mutex_: holds and reports when `result` is an unreadable segment.
    void HoldIfUnreadable(FrameCursor::Result result);
    std::size_t FramesKept() const;

    const ArchiveStreamSettings settings_;
    const ArchiveStreamReports reports_;
    WindowPainter painter_;
    LastPicture lastPicture_;
    std::atomic<Micros> shownTime_{0};

    // The stream thread's own (and Open's, before the thread starts).
    FrameCursor cursor_;
    DecodedFrame shown_;
    std::optional<DecodedFrame> pending_;  // the next frame forward, not shown yet
    std::deque<DecodedFrame> behind_;      // frames just before shown_, in time order
    std::deque<DecodedFrame> ahead_;       // frames just after shown_, in time order
    std::size_t frameBytes_ = 1;
    std::string lastProblem_;

    // Guarded by mutex_.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopped_ = false;
    LONG state_ = 0;  // kPlaying, kPaused, kAtEdge
    LONG speed_ = 1;
    std::uint64_t changes_ = 0;  // counts commands, so a wait ends on the next one
    std::deque<std::pair<std::uint64_t, int>> steps_;  // id, direction
    std::uint64_t lastStep_ = 0;
    std::uint64_t stepsDone_ = 0;
    std::condition_variable stepDone_;

    std::atomic<std::int64_t> decodedFrames_{0};
    std::atomic<std::int64_t> paintedFrames_{0};

    std::thread thread_;  // started by Open once the first frame is shown
};

}  // namespace vidrexsdk
