#include "live/live_stream.h"

#include <optional>
#include <utility>

#include "live/backoff.h"
#include "live/file_pacer.h"
#include "media/video_decoder.h"

namespace vidrexsdk {
namespace {

constexpr std::chrono::microseconds kDefaultFrameInterval{40000};

std::string Seconds(std::chrono::milliseconds wait) {
    return std::to_string(wait.count() / 1000) + " s";
}

std::chrono::microseconds FrameInterval(const AVStream& video) {
    const AVRational rate =
        video.avg_frame_rate.num > 0 ? video.avg_frame_rate : video.r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) {
        return kDefaultFrameInterval;
    }
    const std::int64_t micros = av_rescale(1000000, rate.den, rate.num);
    return micros > 0 && micros <= 1000000 ? std::chrono::microseconds(micros)
                                           : kDefaultFrameInterval;
}

std::int64_t TimestampMicros(const AVPacket& packet, AVRational timeBase) {
    const std::int64_t ts = packet.dts != AV_NOPTS_VALUE ? packet.dts : packet.pts;
    return ts == AV_NOPTS_VALUE ? 0 : av_rescale_q(ts, timeBase, AVRational{1, 1000000});
}

}  // namespace

// How one attempt to play the source ended.
struct LiveStream::Attempt {
    enum Outcome { kStopped, kRetry, kGiveUp } outcome = kStopped;
    LONG error = kOk;
    std::string description;  // without the retry's wait
    bool showedPicture = false;
};

// One connection to the source, from opening it to losing it: read, decode,
// paint, route the audio. Lives on the stream's thread.
class LiveStream::Player {
  public:
    Player(LiveStream& stream, std::unique_ptr<MediaInput> input,
           std::unique_ptr<VideoDecoder> decoder)
        : stream_(stream),
          input_(std::move(input)),
          decoder_(std::move(decoder)),
          camera_(stream.settings_.request.kind == InputRequest::Kind::kCamera),
          pacer_(FrameInterval(input_->Video())) {}

    ~Player() {
        if (sink_) {
            sink_->Close();
        }
    }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    Attempt Play();

  private:
    bool Ok() const { return packet_ && frame_; }
    Attempt Stopped() const { return {Attempt::kStopped, kOk, {}, showedPicture_}; }
    void Route(const AVPacket& packet);
    // False when stopped while waiting.
    bool Pace(const AVPacket& packet);
    void Decode(const AVPacket& packet);
    void Show(const AVFrame& frame);
    void Damaged();
    void Restart();

    LiveStream& stream_;
    std::unique_ptr<MediaInput> input_;
    std::unique_ptr<VideoDecoder> decoder_;
    const bool camera_;
    FilePacer pacer_;
    unique_packet packet_{av_packet_alloc()};
    unique_frame frame_{av_frame_alloc()};
    std::unique_ptr<AudioSink> sink_;
    bool sinkFailed_ = false;
    bool audioWasOn_ = false;
    // Packets are skipped until a key frame: at the start, after a pause,
    // and after damage.
    bool needKey_ = true;
    // After damage, frames are dropped until one from a key frame decodes
    // whole; one error is reported for the whole damaged stretch.
    bool damaged_ = false;
    bool showedPicture_ = false;
    std::int64_t framesThisPass_ = 0;
};

LiveStream::Attempt LiveStream::Player::Play() {
    if (!Ok()) {
        return {Attempt::kRetry, kSourceUnreachable, "out of memory"};
    }
    for (;;) {
        const int read = input_->Read(*packet_.get());
        if (stream_.gate_.Stopped()) {
            return Stopped();
        }
        if (read == AVERROR_EOF && !camera_) {
            if (framesThisPass_ == 0) {
                return {Attempt::kRetry, kSourceUnreachable,
                        stream_.Named() + " has no picture that can be decoded", showedPicture_};
            }
            Restart();
            if (!input_->Rewind()) {
                return {Attempt::kRetry, kSourceUnreachable,
                        stream_.Named() + " cannot go back to its start", showedPicture_};
            }
            continue;
        }
        if (read < 0) {
            if (camera_) {
                return {
                    Attempt::kRetry, kLinkLost,
                    "the link to " + stream_.Named() + " was lost (" + FfmpegErrorText(read) + ")",
                    showedPicture_};
            }
            return {Attempt::kRetry, kSourceUnreachable,
                    stream_.Named() + " cannot be read (" + FfmpegErrorText(read) + ")",
                    showedPicture_};
        }
        ++stream_.packets_;
        if (packet_->stream_index == input_->AudioIndex()) {
            Route(*packet_.get());
        } else if (Pace(*packet_.get())) {
            Decode(*packet_.get());
        }
        av_packet_unref(packet_.get());
        if (stream_.gate_.Stopped()) {
            return Stopped();
        }
    }
}

void LiveStream::Player::Route(const AVPacket& packet) {
    const bool on = stream_.settings_.audio && stream_.settings_.audio->on.load();
    if (!on) {
        if (audioWasOn_ && sink_) {
            sink_->Flush();
        }
        audioWasOn_ = false;
        return;
    }
    audioWasOn_ = true;
    if (!sink_ && !sinkFailed_) {
        sink_ = CreateAudioSink(stream_.settings_.audio);
        const AVStream& audio = *input_->Audio();
        std::string problem;
        if (!sink_->Open(*audio.codecpar, audio.time_base, problem)) {
            sink_.reset();
            sinkFailed_ = true;
            stream_.ReportError(kUnsupportedCodec, "the audio of " + stream_.Named() +
                                                       " cannot be played (" + problem +
                                                       "); the video plays without sound");
        }
    }
    if (sink_) {
        sink_->Push(packet);
        ++stream_.audioPackets_;
    }
}

bool LiveStream::Player::Pace(const AVPacket& packet) {
    if (camera_) {
        return true;  // a camera sends at its own rate
    }
    const auto due =
        pacer_.Due(TimestampMicros(packet, input_->Video().time_base), FilePacer::Clock::now());
    return stream_.gate_.SleepFor(due - FilePacer::Clock::now());
}

void LiveStream::Player::Decode(const AVPacket& packet) {
    if (stream_.TakeResumed()) {
        needKey_ = true;
    }
    if (stream_.Paused()) {
        // The source goes on; its frames are not decoded while held.
        needKey_ = true;
        return;
    }
    if (needKey_) {
        if ((packet.flags & AV_PKT_FLAG_KEY) == 0) {
            return;
        }
        needKey_ = false;
    }
    int result = decoder_->Send(packet);
    if (result < 0 && result != AVERROR(EAGAIN)) {
        Damaged();
        return;
    }
    while ((result = decoder_->Receive(*frame_.get())) >= 0) {
        ++stream_.decodedFrames_;
        ++framesThisPass_;
        Show(*frame_.get());
        av_frame_unref(frame_.get());
    }
    if (result != AVERROR(EAGAIN) && result != AVERROR_EOF) {
        Damaged();
    }
}

void LiveStream::Player::Show(const AVFrame& frame) {
    if (DamagedFrame(frame)) {
        Damaged();
        return;
    }
    if (damaged_) {
        if (frame.key_frame == 0) {
            return;
        }
        damaged_ = false;  // whole again: the next damage is reported anew
    }
    stream_.width_ = frame.width;
    stream_.height_ = frame.height;
    stream_.lastPicture_->Keep(frame);
    if (stream_.painter_.Paint(frame)) {
        ++stream_.paintedFrames_;
    }
    stream_.converterBuilds_ = stream_.painter_.ScalerBuilds();
    if (!showedPicture_) {
        showedPicture_ = true;
        const std::lock_guard lock(stream_.mutex_);
        stream_.ChangeLocked(Connection::kShowing, stream_.paused_);
    }
}

void LiveStream::Player::Damaged() {
    ++stream_.damagedFrames_;
    needKey_ = true;
    if (!damaged_) {
        damaged_ = true;
        stream_.ReportError(kDamagedVideo, "the video of " + stream_.Named() +
                                               " is damaged; the picture resumes at the next "
                                               "key frame");
    }
}

void LiveStream::Player::Restart() {
    decoder_->Flush();
    if (sink_) {
        sink_->Flush();
    }
    needKey_ = true;
    framesThisPass_ = 0;
}

LiveStream::LiveStream(LiveStreamSettings settings, LiveStreamReports reports)
    : settings_(std::move(settings)),
      reports_(std::move(reports)),
      painter_(settings_.window, settings_.zoomScale),
      thread_([this] { Run(); }) {}

LiveStream::~LiveStream() {
    Stop();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void LiveStream::Stop() {
    gate_.Stop();
    // Once the painter has stopped no frame is being painted, and once this
    // lock is taken no report is on its way.
    painter_.Stop();
    const std::lock_guard lock(mutex_);
    stopped_ = true;
}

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

LONG LiveStream::PlayState() const {
    const std::lock_guard lock(mutex_);
    return PlayStateLocked();
}

void LiveStream::ChangeLocked(Connection connection, bool paused) {
    const LONG before = PlayStateLocked();
    connection_ = connection;
    paused_ = paused;
    const LONG after = PlayStateLocked();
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

void LiveStream::Run() {
    Backoff backoff;
    for (;;) {
        Attempt attempt;
        InputFailure failure;
        auto input = MediaInput::Open(settings_.request, gate_, failure);
        if (gate_.Stopped()) {
            break;
        }
        if (!input) {
            switch (failure.problem) {
                case InputProblem::kRefused:
                    attempt = {
                        Attempt::kGiveUp, kCameraLoginRefused,
                        Named() + " refused the user name and password (" + failure.reason + ")"};
                    break;
                case InputProblem::kNoVideo:
                    attempt = {Attempt::kGiveUp, kNoVideoStream, Named() + " has no video stream"};
                    break;
                case InputProblem::kUnsupportedCodec:
                    attempt = {Attempt::kGiveUp, kUnsupportedCodec,
                               Named() + " cannot be played: " + failure.reason};
                    break;
                default:
                    attempt = {Attempt::kRetry, kSourceUnreachable,
                               Named() + " cannot be reached (" + failure.reason + ")"};
                    break;
            }
        } else {
            std::string problem;
            const AVStream& video = input->Video();
            auto decoder = VideoDecoder::Open(*video.codecpar, video.time_base, problem);
            if (!decoder) {
                attempt = {Attempt::kGiveUp, kUnsupportedCodec,
                           "the video of " + Named() + " cannot be decoded (" + problem + ")"};
            } else {
                decoderThreads_ = decoder->Threads();
                ++connections_;
                ReportDevice(kDeviceConnected);
                Player player(*this, std::move(input), std::move(decoder));
                attempt = player.Play();
                if (attempt.outcome != Attempt::kStopped) {
                    ReportDevice(kDeviceDisconnected);
                }
            }
        }
        if (attempt.outcome == Attempt::kStopped || gate_.Stopped()) {
            break;
        }
        if (attempt.outcome == Attempt::kGiveUp) {
            ReportError(attempt.error, attempt.description);
            const std::lock_guard lock(mutex_);
            ChangeLocked(Connection::kEnded, paused_);
            break;
        }
        if (attempt.showedPicture) {
            backoff.Reset();
        }
        {
            const std::lock_guard lock(mutex_);
            ChangeLocked(Connection::kOpening, paused_);
        }
        const auto wait = backoff.Next();
        ReportError(attempt.error,
                    attempt.description +
                        (attempt.error == kLinkLost ? "; reconnecting in " : "; next attempt in ") +
                        Seconds(wait));
        if (!gate_.SleepFor(wait)) {
            break;
        }
    }
    ended_ = true;
}

}  // namespace vidrexsdk
