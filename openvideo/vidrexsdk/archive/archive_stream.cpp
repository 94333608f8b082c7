/*
 * Plays recorded video of one channel into a window, forwards or backwards, on a thread of its
 * own. Open shows the first frame on the caller's thread and then starts the playback thread,
 * which takes frames from the cursor, waits until each is due and shows it. Commands only change
 * the state under mutex_ and wake that thread. Once it runs, the cursor, the frame shown and the
 * frames kept on both sides of it are worked on by that thread without the lock, so new commands
 * must go through the guarded state too.
 */
#include "archive/archive_stream.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>

extern "C" {
#include <libavutil/imgutils.h>
}

#include "vidrexsdk.h"

namespace vidrexsdk {
namespace {

using Clock = std::chrono::steady_clock;

// A frame this late is decoded but not painted: the stream catches up with
// the recorder's clock instead of falling further behind it.
constexpr std::chrono::milliseconds kLateEnoughToSkip{80};

// A 1920x1080 YUV420P frame gives 3,110,400. The fallback of 1 keeps FramesKept from dividing by
// zero when FFmpeg returns an error or 0.
std::size_t BytesOf(const AVFrame& frame) {
    const int bytes = av_image_get_buffer_size(static_cast<AVPixelFormat>(frame.format),
                                               frame.width, frame.height, 1);
    return bytes > 0 ? static_cast<std::size_t>(bytes) : 1;
}

}  // namespace

// painter_ and cursor_ are built from settings_, not from the moved-from parameter, so settings_
// must stay declared before both in the class.
ArchiveStream::ArchiveStream(ArchiveStreamSettings settings, ArchiveStreamReports reports)
    : settings_(std::move(settings)),
      reports_(std::move(reports)),
      painter_(settings_.window, settings_.zoomScale),
      cursor_(settings_.recordings) {}

std::unique_ptr<ArchiveStream> ArchiveStream::Open(ArchiveStreamSettings settings,
                                                   ArchiveStreamReports reports,
                                                   std::string& problem) {
    std::unique_ptr<ArchiveStream> stream(
        new ArchiveStream(std::move(settings), std::move(reports)));
    DecodedFrame first;
    if (stream->cursor_.SeekTo(stream->settings_.start, first, problem) !=
        FrameCursor::Result::kFrame) {
        if (problem.empty()) {
            problem = "nothing is recorded at that time";
        }
        return nullptr;
    }
    // Measured before the frame is moved away, and before any call of FramesKept, which divides by
    // it.
    stream->frameBytes_ = BytesOf(*first.frame.get());
    stream->Show(std::move(first), true);
    stream->state_ = kPlaying;
    // The thread starts last, so everything set above needs no lock. The raw pointer stays valid
    // because the destructor joins the thread.
    stream->thread_ = std::thread([raw = stream.get()] { raw->Run(); });
    return stream;
}

ArchiveStream::~ArchiveStream() {
    Stop();
    if (thread_.joinable()) {
        thread_.join();
    }
}

// Does not wait for the playback thread; the destructor does that. The flag is set under the mutex
// so that a thread about to wait cannot miss it, and callers blocked in Step are released as well.
void ArchiveStream::Stop() {
    {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    wake_.notify_all();
    stepDone_.notify_all();
    painter_.Stop();
}

LONG ArchiveStream::PlayState() const {
    const std::lock_guard lock(mutex_);
    return state_;
}

// Returns without waiting for the playback thread, so a frame already on its way to the painter
// may still appear afterwards.
void ArchiveStream::Pause() {
    {
        const std::lock_guard lock(mutex_);
        state_ = kPaused;
        ++changes_;
    }
    wake_.notify_all();
}

// The sign of speed is the direction and its size the divisor of the recorded time, so it must not
// be 0. The change count goes up even for an unchanged speed, which interrupts the wait for the
// next frame.
void ArchiveStream::Play(LONG speed) {
    {
        const std::lock_guard lock(mutex_);
        speed_ = speed;
        state_ = kPlaying;
        ++changes_;
    }
    wake_.notify_all();
}

// Blocks until the playback thread has handled this step, whether or not it found a frame, or
// until Stop. It must not be called on the playback thread, which would wait for itself.
void ArchiveStream::Step(int direction) {
    std::unique_lock lock(mutex_);
    state_ = kPaused;
    const std::uint64_t id = ++lastStep_;
    steps_.emplace_back(id, direction);
    ++changes_;
    wake_.notify_all();
    // Steps are handled in the order of their ids. With steps 7 and 8 queued, the caller of 7 may
    // wake only after 8 is done, hence >= and not ==.
    stepDone_.wait(lock, [&] { return stopped_ || stepsDone_ >= id; });
}

VidrexStreamCounters ArchiveStream::Counters() const {
    VidrexStreamCounters counters{};
    counters.decodedFrames = decodedFrames_.load();
    counters.paintedFrames = paintedFrames_.load();
    counters.width = settings_.recordings->Segments().empty()
                         ? 0
                         : settings_.recordings->Segments().front().format.width;
    counters.height = settings_.recordings->Segments().empty()
                          ? 0
                          : settings_.recordings->Segments().front().format.height;
    counters.decoderThreads = 1;
    counters.connections = 1;
    return counters;
}

void ArchiveStream::Show(DecodedFrame frame, bool paint) {
    lastPicture_.Keep(*frame.frame.get());
    if (paint && painter_.Paint(*frame.frame.get())) {
        ++paintedFrames_;
    }
    shownTime_ = frame.time;
    shown_ = std::move(frame);
    // Copied so that Counters can read it from another thread without touching the cursor.
    decodedFrames_ = cursor_.Decoded();
}

// A budget worth 3.9 frames keeps 3; a frame larger than the whole budget still leaves 2.
std::size_t ArchiveStream::FramesKept() const {
    return std::max<std::size_t>(2, kFrameMemoryBudget / frameBytes_);
}

// Leaves the next frame in pending_ instead of returning it. If a command interrupts the wait, the
// frame is still there for the next call and is not decoded twice.
FrameCursor::Result ArchiveStream::NextForward(bool keysOnly) {
    if (pending_) {
        return FrameCursor::Result::kFrame;
    }
    behind_.clear();
    if (!ahead_.empty()) {
        pending_ = std::move(ahead_.front());
        ahead_.pop_front();
        return FrameCursor::Result::kFrame;
    }
    // Reading backwards may have left the cursor elsewhere, so it is set to the frame shown before
    // reading on.
    cursor_.StandAt(shown_.time);
    DecodedFrame next;
    lastProblem_.clear();
    const auto result =
        keysOnly ? cursor_.NextKey(next, lastProblem_) : cursor_.Next(next, lastProblem_);
    if (result == FrameCursor::Result::kFrame) {
        pending_ = std::move(next);
    }
    return result;
}

// The next frame stays at the back of behind_, the end nearest to the frame shown. Frames ahead
// are dropped because playing backwards does not keep the frames it leaves.
FrameCursor::Result ArchiveStream::NextBackward(bool keysOnly) {
    pending_.reset();
    ahead_.clear();
    if (keysOnly && !behind_.empty() && !IsKeyFrame(*behind_.back().frame.get())) {
        behind_.clear();
    }
    if (!behind_.empty()) {
        return FrameCursor::Result::kFrame;
    }
    lastProblem_.clear();
    if (!keysOnly) {
        return cursor_.FramesBefore(shown_.time, FramesKept(), behind_, lastProblem_);
    }
    DecodedFrame key;
    const auto result = cursor_.KeyBefore(shown_.time, key, lastProblem_);
    if (result == FrameCursor::Result::kFrame) {
        behind_.push_back(std::move(key));
    }
    return result;
}

// On success shown_ has been moved into behind_ and stays empty until Show refills it; on failure
// it is untouched.
bool ArchiveStream::TakeStepForward(DecodedFrame& next) {
    if (!ahead_.empty()) {
        next = std::move(ahead_.front());
        ahead_.pop_front();
    } else if (pending_) {
        next = std::move(*pending_);
        pending_.reset();
    } else {
        cursor_.StandAt(shown_.time);
        lastProblem_.clear();
        const auto result = cursor_.Next(next, lastProblem_);
        if (result != FrameCursor::Result::kFrame) {
            HoldIfUnreadable(result);
            return false;
        }
    }
    behind_.push_back(std::move(shown_));
    return true;
}

bool ArchiveStream::TakeStepBackward(DecodedFrame& next) {
    if (behind_.empty()) {
        lastProblem_.clear();
        const auto result = cursor_.FramesBefore(shown_.time, FramesKept(), behind_, lastProblem_);
        if (result != FrameCursor::Result::kFrame) {
            HoldIfUnreadable(result);
            return false;
        }
    }
    next = std::move(behind_.back());
    behind_.pop_back();
    pending_.reset();
    ahead_.push_front(std::move(shown_));
    return true;
}

void ArchiveStream::TrimKeptFrames() {
    // The farthest from the frame shown go first.
    while (behind_.size() + ahead_.size() > FramesKept()) {
        if (behind_.size() >= ahead_.size()) {
            behind_.pop_front();
        } else {
            ahead_.pop_back();
        }
    }
}

// The frame to show is already out of both queues, so trimming cannot drop it.
void ArchiveStream::DoStep(int direction) {
    DecodedFrame next;
    const bool found = direction > 0 ? TakeStepForward(next) : TakeStepBackward(next);
    if (!found) {
        return;
    }
    TrimKeptFrames();
    Show(std::move(next), true);
}

void ArchiveStream::HoldIfUnreadable(FrameCursor::Result result) {
    // A single frame that is not there is no edge: the stream stays paused.
    if (result == FrameCursor::Result::kError) {
        const std::lock_guard lock(mutex_);
        HoldAtEdgeLocked(result);
    }
}

// Called with mutex_ held, also while the reports run: a report must not call a method of this
// stream that locks it. An error is reported each time, the status only on entering kAtEdge.
void ArchiveStream::HoldAtEdgeLocked(FrameCursor::Result result) {
    if (stopped_) {
        return;
    }
    if (result == FrameCursor::Result::kError && reports_.error) {
        reports_.error(kUnreadableRecording, "channel " + std::to_string(settings_.channel) +
                                                 ": playing stopped: " + lastProblem_);
    }
    if (state_ != kAtEdge) {
        state_ = kAtEdge;
        if (reports_.playStatus) {
            reports_.playStatus(kAtEdge);
        }
    }
}

void ArchiveStream::Run() {
    std::unique_lock lock(mutex_);
    PlayAnchor anchor;
    anchor.seen = changes_ + 1;  // anchors the first pass
    while (!stopped_) {
        // Steps come before playing, so a Play that follows a Step at once does not swallow it.
        if (!steps_.empty()) {
            RunStepLocked(lock);
        } else if (state_ != kPlaying) {
            wake_.wait(lock, [&] { return stopped_ || !steps_.empty() || state_ == kPlaying; });
            anchor.seen = changes_ + 1;
        } else {
            PlayNextLocked(lock, anchor);
        }
    }
}

void ArchiveStream::RunStepLocked(std::unique_lock<std::mutex>& lock) {
    const auto [id, direction] = steps_.front();
    steps_.pop_front();
    lock.unlock();
    DoStep(direction);
    lock.lock();
    stepsDone_ = id;
    stepDone_.notify_all();
}

void ArchiveStream::PlayNextLocked(std::unique_lock<std::mutex>& lock, PlayAnchor& anchor) {
    if (changes_ != anchor.seen) {
        // A new command: the recorder's clock runs on from the frame shown.
        anchor.seen = changes_;
        anchor.steady = Clock::now();
        anchor.time = shown_.time;
    }
    const LONG speed = speed_;
    const bool keysOnly = std::abs(speed) > kEveryFrameUpToSpeed;
    lock.unlock();
    const auto result = speed > 0 ? NextForward(keysOnly) : NextBackward(keysOnly);
    lock.lock();
    if (stopped_) {
        return;
    }
    // If a command arrived while decoding, this result belongs to the old direction or speed; the
    // loop then tries again instead of stopping at an edge.
    if (result != FrameCursor::Result::kFrame) {
        if (changes_ == anchor.seen) {
            HoldAtEdgeLocked(result);
        }
        return;
    }
    const Micros next = speed > 0 ? pending_->time : behind_.back().time;
    const Micros recorded = speed > 0 ? next - anchor.time : anchor.time - next;
    // Due times count from the anchor, not from the previous frame, so small delays do not add up.
    // At speed 4 a frame recorded 400 ms after the anchor is due after 100 ms; at -2 one recorded
    // 1 s before it is due after 500 ms.
    const auto due = anchor.steady + std::chrono::microseconds(recorded / std::abs(speed));
    if (wake_.wait_until(lock, due, [&] { return stopped_ || changes_ != anchor.seen; })) {
        return;  // a command came first: the frame waits for what it says
    }
    const bool paint = Clock::now() - due < kLateEnoughToSkip;
    lock.unlock();
    ShowPlayed(speed > 0, paint);
    lock.lock();
}

void ArchiveStream::ShowPlayed(bool forward, bool paint) {
    DecodedFrame frame;
    if (forward) {
        frame = std::move(*pending_);
        pending_.reset();
    } else {
        frame = std::move(behind_.back());
        behind_.pop_back();
    }
    Show(std::move(frame), paint);
}

}  // namespace vidrexsdk
