/*
 * Keeps one source playing on a thread of its own: open it, play it through a Player, and after a
 * failure either give up or wait and try again. The public play state is worked out from two
 * fields, the connection's stage and the pause flag, and is reported only when the result changes.
 * State changes and reports share mutex_, which is what lets Stop guarantee that no report follows
 * it. The gate is the other half of stopping: it breaks off opening, reading and waiting.
 */
#include "live/live_stream.h"

#include <utility>

#include "live/backoff.h"
#include "live/live_connection.h"

namespace vidrexsdk {
namespace {

// Drops the fraction, which loses nothing here: the backoff's waits are whole seconds, so 30000 ms
// reads "30 s".
std::string Seconds(std::chrono::milliseconds wait) {
    return std::to_string(wait.count() / 1000) + " s";
}

}  // namespace

LiveStream::LiveStream(LiveStreamSettings settings, LiveStreamReports reports)
    : settings_(std::move(settings)),
      reports_(std::move(reports)),
      painter_(settings_.window, settings_.zoomScale),
      thread_([this] { Run(); }) {}

// The thread uses this object's members until Run returns, so it must be joined before they go.
// Stopping first keeps that wait short.
LiveStream::~LiveStream() {
    Stop();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void LiveStream::Stop() {
    // The gate goes first so that the thread starts leaving its blocking calls while the steps
    // below wait for painting and reports to finish.
    gate_.Stop();
    // Once the painter has stopped no frame is being painted, and once this
    // lock is taken no report is on its way.
    painter_.Stop();
    const std::lock_guard lock(mutex_);
    stopped_ = true;
}

// A pause hides the stage: pausing while connecting gives kPaused, and it stays so when the first
// picture arrives. Only an ended stream overrides the pause.
LONG LiveStream::PlayStateLocked() const {
    switch (connection_) {
        case Connection::kEnded:
            return kStopped;
        case Connection::kOpening:
            return paused_ ? kPaused : kConnecting;
        case Connection::kShowing:
            return paused_ ? kPaused : kPlaying;
    }
    return kStopped;
}

bool LiveStream::GaveUp() const {
    const std::lock_guard lock(mutex_);
    return connection_ == Connection::kEnded;
}

LONG LiveStream::PlayState() const {
    const std::lock_guard lock(mutex_);
    return PlayStateLocked();
}

void LiveStream::ChangeLocked(Connection connection, bool paused) {
    const LONG before = PlayStateLocked();
    connection_ = connection;
    paused_ = paused;
    const LONG after = PlayStateLocked();
    // Compares what the host sees, not the fields: kOpening to kShowing while paused is kPaused
    // both times and sends nothing. After Stop the fields still change, silently.
    if (after != before && !stopped_ && reports_.playStatus) {
        reports_.playStatus(after);
    }
}

void LiveStream::Pause() {
    const std::lock_guard lock(mutex_);
    if (connection_ != Connection::kEnded) {
        ChangeLocked(connection_, true);
    }
}

void LiveStream::Resume() {
    const std::lock_guard lock(mutex_);
    // Only a real pause asks for a new key frame; Resume on a playing stream leaves the picture
    // undisturbed.
    if (paused_) {
        resumed_ = true;
    }
    ChangeLocked(connection_, false);
}

bool LiveStream::TakeResumed() {
    const std::lock_guard lock(mutex_);
    return std::exchange(resumed_, false);
}

bool LiveStream::Paused() const {
    const std::lock_guard lock(mutex_);
    return paused_;
}

// stopped_ is tested under the lock that Stop sets it with, so a report either finishes before
// Stop returns or is not sent. The lock is not recursive: a report must not call back into this
// stream's locking methods, such as PlayState or Pause.
void LiveStream::Report(const std::function<void()>& report) {
    const std::lock_guard lock(mutex_);
    if (!stopped_) {
        report();
    }
}

void LiveStream::ReportError(LONG error, const std::string& description) {
    if (reports_.error) {
        Report([&] {
            reports_.error(error,
                           "channel " + std::to_string(settings_.channel) + ": " + description);
        });
    }
}

void LiveStream::ReportDevice(LONG status) {
    if (reports_.deviceStatus) {
        Report([&] { reports_.deviceStatus(status); });
    }
}

std::string LiveStream::Named() const {
    return (settings_.request.kind == InputRequest::Kind::kCamera ? "the camera "
                                                                  : "the media file ") +
           settings_.shownSource;
}

// Each counter is read on its own while the thread goes on, so the values need not belong to the
// same instant.
VidrexStreamCounters LiveStream::Counters() const {
    VidrexStreamCounters counters{};
    counters.packets = packets_.load();
    counters.decodedFrames = decodedFrames_.load();
    counters.paintedFrames = paintedFrames_.load();
    counters.damagedFrames = damagedFrames_.load();
    counters.audioPackets = audioPackets_.load();
    counters.connections = connections_.load();
    counters.width = width_.load();
    counters.height = height_.load();
    counters.decoderThreads = decoderThreads_.load();
    counters.converterBuilds = converterBuilds_.load();
    return counters;
}

// Sorts failures by whether another try could help: a refused login, missing video or an
// unsupported codec ends the stream, and the rest is retried. showedPicture stays false, so the
// waits keep growing.
LiveStream::Attempt LiveStream::Unopened(const InputFailure& failure) const {
    switch (failure.problem) {
        case InputProblem::kRefused:
            return {Attempt::kGiveUp, kCameraLoginRefused,
                    Named() + " refused the user name and password (" + failure.reason + ")"};
        case InputProblem::kNoVideo:
            return {Attempt::kGiveUp, kNoVideoStream, Named() + " has no video stream"};
        case InputProblem::kUnsupportedVideo:
            return {Attempt::kGiveUp, kUnsupportedCodec,
                    Named() + " cannot be played: " + failure.reason};
        default:
            return {Attempt::kRetry, kSourceUnreachable,
                    Named() + " cannot be reached (" + failure.reason + ")"};
    }
}

LiveStream::Attempt LiveStream::PlayInput(std::unique_ptr<MediaInput> input) {
    std::string problem;
    const AVStream& video = input->Video();
    auto decoder = VideoDecoder::Open(*video.codecpar, video.time_base, problem);
    // Checked before the connection is counted and announced, so a source whose video cannot be
    // decoded sends no device status.
    if (!decoder) {
        return {Attempt::kGiveUp, kUnsupportedCodec,
                "the video of " + Named() + " cannot be decoded (" + problem + ")"};
    }
    decoderThreads_ = decoder->Threads();
    ++connections_;
    ReportDevice(kDeviceConnected);
    Player player(*this, std::move(input), std::move(decoder));
    Attempt attempt = player.Play();
    // Pairs the connected report above with a disconnected one, except on a stop, when reports are
    // ending anyway.
    if (attempt.outcome != Attempt::kStopRequested) {
        ReportDevice(kDeviceDisconnected);
    }
    return attempt;
}

void LiveStream::GiveUp(const Attempt& attempt) {
    // The error goes out before the stopped play status. It takes mutex_ itself, so it has to come
    // before the lock below.
    ReportError(attempt.error, attempt.description);
    const std::lock_guard lock(mutex_);
    ChangeLocked(Connection::kEnded, paused_);
}

// Attempts that show no picture wait 1, 2, 4, 8, 16 and then 30 s each time; one that showed a
// picture starts again at 1 s, which is why the reset comes before Next.
bool LiveStream::WaitToRetry(const Attempt& attempt, Backoff& backoff) {
    if (attempt.showedPicture) {
        backoff.Reset();
    }
    {
        // The inner scope frees the lock before ReportError takes it again.
        const std::lock_guard lock(mutex_);
        ChangeLocked(Connection::kOpening, paused_);
    }
    const auto wait = backoff.Next();
    ReportError(attempt.error,
                attempt.description +
                    (attempt.error == kLinkLost ? "; reconnecting in " : "; next attempt in ") +
                    Seconds(wait));
    return gate_.SleepFor(wait);
}

void LiveStream::Run() {
    Backoff backoff;
    for (;;) {
        InputFailure failure;
        auto input = MediaInput::Open(settings_.request, gate_, failure);
        // A stop makes Open fail too; leaving here keeps that from being reported as an
        // unreachable source.
        if (gate_.Stopped()) {
            break;
        }
        const Attempt attempt = input ? PlayInput(std::move(input)) : Unopened(failure);
        // The second test catches a stop that arrived just as the attempt failed by itself.
        if (attempt.outcome == Attempt::kStopRequested || gate_.Stopped()) {
            break;
        }
        if (attempt.outcome == Attempt::kGiveUp) {
            GiveUp(attempt);
            break;
        }
        if (!WaitToRetry(attempt, backoff)) {
            break;
        }
    }
    // Reached from each way out of the loop. GaveUp can already be true before this is set, and
    // the thread still has to be joined afterwards.
    ended_ = true;
}

}  // namespace vidrexsdk
