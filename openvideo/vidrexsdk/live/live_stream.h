// The live video of one channel from a camera or a media file: one thread
// that connects, demuxes, decodes, scales and paints into the window, hands
// the audio to the audio path, keeps the last picture for snapshots, and
// reconnects with a growing wait when the link is lost. It tells its Vidrex
// what happens through reports (play status, device status, errors), which
// the Vidrex turns into events.
//
// Threads: every operation from any thread. Reports come on the stream's
// thread, or on the caller's for Pause and Resume, one at a time and never
// after Stop has returned. Stop never waits on the network: it ends the
// thread's blocking calls and returns once no frame is being painted; the
// thread then ends on its own within FFmpeg's poll of the network (about
// 100 ms), and the destructor waits for that.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "audio/audio_sink.h"
#include "frame_image.h"
#include "media/interrupt_gate.h"
#include "media/last_picture.h"
#include "media/media_input.h"
#include "platform/win32/win32.h"
#include "present/window_painter.h"
#include "vidrexsdk.h"

namespace vidrexsdk {

class Backoff;

struct LiveStreamReports {
    std::function<void(LONG status)> playStatus;    // for OnPlayStatus(channel, status)
    std::function<void(LONG status)> deviceStatus;  // for OnDevStatus(channel, status)
    std::function<void(LONG error, std::string description)> error;  // for OnError
};

struct LiveStreamSettings {
    LONG channel = 0;
    InputRequest request;
    // How messages name the source: an address without credentials, or a
    // media file's path.
    std::string shownSource;
    std::shared_ptr<const AudioControls> audio;
    HWND window = nullptr;
    LONG zoomScale = 10;
};

class LiveStream {
  public:
    // Starts connecting at once; the play state is kConnecting until the
    // first picture is painted (or decoded, without a window).
    LiveStream(LiveStreamSettings settings, LiveStreamReports reports);
    ~LiveStream();
    LiveStream(const LiveStream&) = delete;
    LiveStream& operator=(const LiveStream&) = delete;

    void Stop();
    // True once the thread has ended (after Stop, or when the source refused
    // for good: a refused login, no video, an unsupported codec).
    bool Ended() const { return ended_.load(); }
    // True from the moment the source is refused for good, when the stopped
    // play status is reported: the thread may not have ended yet.
    bool GaveUp() const;

    // Waits for a frame being painted into the previous window.
    void SetWindow(HWND window) { painter_.SetWindow(window); }
    void SetZoom(LONG zoomScale) { painter_.SetZoom(zoomScale); }

    // kConnecting, kPlaying, kPaused or kStopped (refused for good).
    LONG PlayState() const;
    // Holds the picture; the source is still read, so it stays live.
    void Pause();
    // Shows the source again, from its next key frame.
    void Resume();

    // The last decoded picture at the stream's own size; empty before one.
    FrameImage Snapshot() const { return lastPicture_->Copy(); }
    VidrexStreamCounters Counters() const;

  private:
    enum class Connection { kOpening, kShowing, kEnded };
    struct Attempt;
    class Player;

    void Run();
    // One attempt's outcome when the source would not open.
    Attempt Unopened(const InputFailure& failure) const;
    // One attempt with the opened source: decodes and plays it until it is
    // lost, it fails or the stream stops.
    Attempt PlayInput(std::unique_ptr<MediaInput> input);
    // Reports why, and ends the stream for good.
    void GiveUp(const Attempt& attempt);
    // Reports the failed attempt and waits before the next; false when
    // stopped while waiting.
    bool WaitToRetry(const Attempt& attempt, Backoff& backoff);
    // Under mutex_: changes the state and reports the play state when it
    // changed.
    void ChangeLocked(Connection connection, bool paused);
    LONG PlayStateLocked() const;
    // Reports unless stopped; `report` runs under mutex_.
    void Report(const std::function<void()>& report);
    void ReportError(LONG error, const std::string& description);
    void ReportDevice(LONG status);
    // True once (and clears it) when Resume was called since the last ask.
    bool TakeResumed();
    bool Paused() const;
    std::string Named() const;

    const LiveStreamSettings settings_;
    const LiveStreamReports reports_;
    InterruptGate gate_;
    const std::shared_ptr<LastPicture> lastPicture_ = std::make_shared<LastPicture>();
    WindowPainter painter_;

    // Guarded by mutex_: the output, the state and whether reports still go
    // out. Painting holds it only to copy a finished picture to the window.
    mutable std::mutex mutex_;
    bool stopped_ = false;
    Connection connection_ = Connection::kOpening;
    bool paused_ = false;
    bool resumed_ = false;  // set by Resume, taken by the thread

    // Counters: written by the thread, read by anyone.
    std::atomic<std::int64_t> packets_{0};
    std::atomic<std::int64_t> decodedFrames_{0};
    std::atomic<std::int64_t> paintedFrames_{0};
    std::atomic<std::int64_t> damagedFrames_{0};
    std::atomic<std::int64_t> audioPackets_{0};
    std::atomic<std::int64_t> connections_{0};
    std::atomic<LONG> width_{0};
    std::atomic<LONG> height_{0};
    std::atomic<LONG> decoderThreads_{0};
    std::atomic<LONG> converterBuilds_{0};

    std::atomic<bool> ended_{false};
    std::thread thread_;  // last: starts once everything above is set
};

}  // namespace vidrexsdk
