/*
 * Plays one opened source until it is lost, fails or the stream is stopped. Play takes one packet
 * at a time: audio goes to the sink as it is read, while video waits for its due time if the
 * source is a file, is decoded, kept for snapshots and painted. Two flags steer recovery: needKey_
 * holds back packets before the decoder, damaged_ holds back frames after it. A file that reaches
 * its end starts over on this same connection; a camera's end counts as a lost link.
 */
#include "live/live_connection.h"

#include <utility>

#include "media/ffmpeg_error.h"

namespace vidrexsdk {
namespace {

constexpr std::chrono::microseconds kDefaultFrameInterval{40000};

// The length of one frame, from the average rate or else the stream's base rate. 30000/1001 gives
// 33367 microseconds. A rate slower than one frame a second, such as 1/2 (2000000), falls back to
// the default.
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

// The decoding time comes first because it rises in packet order, while presentation times jump
// back and forth where frames are reordered. In a 1/90000 time base, 3600 becomes 40000.
std::int64_t TimestampMicros(const AVPacket& packet, AVRational timeBase) {
    const std::int64_t ts = packet.dts != AV_NOPTS_VALUE ? packet.dts : packet.pts;
    return ts == AV_NOPTS_VALUE ? 0 : av_rescale_q(ts, timeBase, AVRational{1, 1000000});
}

}  // namespace

// pacer_ must read the member input_, since the parameter has been moved from by then; this relies
// on input_ being declared before pacer_.
LiveStream::Player::Player(LiveStream& stream, std::unique_ptr<MediaInput> input,
                           std::unique_ptr<VideoDecoder> decoder)
    : stream_(stream),
      input_(std::move(input)),
      decoder_(std::move(decoder)),
      camera_(stream.settings_.request.kind == InputRequest::Kind::kCamera),
      pacer_(FrameInterval(input_->Video())) {}

LiveStream::Player::~Player() {
    if (sink_) {
        sink_->Close();
    }
}

LiveStream::Attempt LiveStream::Player::Play() {
    if (!Ok()) {
        return {Attempt::kRetry, kSourceUnreachable, "out of memory"};
    }
    for (;;) {
        const int read = input_->Read(*packet_.get());
        // Asked before the result is looked at: a stop can break off the read, and that error must
        // not be reported as a lost link.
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
        // Reached on both the audio and the video path, even when Pace was cut short, so the one
        // reused packet is released before the next read.
        av_packet_unref(packet_.get());
        if (stream_.gate_.Stopped()) {
            return Stopped();
        }
    }
}

void LiveStream::Player::Route(const AVPacket& packet) {
    const bool on = stream_.settings_.audio && stream_.settings_.audio->on.load();
    if (!on) {
        // Flushes once, on the change from on to off, not for each packet that arrives while the
        // sound is off.
        if (audioWasOn_ && sink_) {
            sink_->Flush();
        }
        audioWasOn_ = false;
        return;
    }
    audioWasOn_ = true;
    // The sink is made at the first packet with sound on. After a failed Open, sinkFailed_ stops
    // further tries, so the error is reported once per connection.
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
    // Due times build on the previous due time, not on when the last packet was finished, so time
    // spent decoding does not add up. Pacing also comes before the pause check in Decode, so a
    // held file still moves on at its own rate.
    const auto due =
        pacer_.Due(TimestampMicros(packet, input_->Video().time_base), FilePacer::Clock::now());
    return stream_.gate_.SleepFor(due - FilePacer::Clock::now());
}

void LiveStream::Player::Decode(const AVPacket& packet) {
    // Catches a pause and resume that both fell between two video packets, which Paused() alone
    // would miss.
    if (stream_.TakeResumed()) {
        needKey_ = true;
    }
    if (stream_.Paused()) {
        // The source goes on; its frames are not decoded while held.
        needKey_ = true;
        return;
    }
    // Other frames are built from earlier ones, so decoding can only begin at a key frame. If that
    // key packet proves corrupt, Damaged sets the flag again.
    if (needKey_) {
        if ((packet.flags & AV_PKT_FLAG_KEY) == 0) {
            return;
        }
        needKey_ = false;
    }
    // The container lost part of it (a transport stream's continuity broke):
    // the decoder may not notice, and what it made of the rest would smear
    // every picture up to the next key frame.
    if ((packet.flags & AV_PKT_FLAG_CORRUPT) != 0) {
        Damaged();
        return;
    }
    int result = decoder_->Send(packet);
    if (result < 0 && result != AVERROR(EAGAIN)) {
        Damaged();
        return;
    }
    // One packet can yield no frame or several, so the decoder is drained each time. Show may
    // replace decoder_ inside this loop; frames still held by the old decoder are then dropped.
    while ((result = decoder_->Receive(*frame_.get())) >= 0) {
        ++stream_.decodedFrames_;
        ++framesThisPass_;
        Show(*frame_.get());
        av_frame_unref(frame_.get());
    }
    // EAGAIN (needs another packet) and EOF are the normal ends of draining; other errors mean
    // damage.
    if (result != AVERROR(EAGAIN) && result != AVERROR_EOF) {
        Damaged();
    }
}

void LiveStream::Player::Show(const AVFrame& frame) {
    if (DamagedFrame(frame)) {
        Damaged();
        return;
    }
    if (decoder_->NeedsMoreThreadsFor(frame.width, frame.height)) {
        // The camera's description did not say how large its pictures are:
        // a picture beyond 1080p takes a decoder with frame threads, from
        // the next key frame on.
        std::string problem;
        const AVStream& video = input_->Video();
        // The current frame is still shown below, whichever way this goes. If the new decoder
        // cannot be opened, the old one stays in use.
        if (auto wider = VideoDecoder::Open(*video.codecpar, video.time_base, problem, frame.width,
                                            frame.height)) {
            decoder_ = std::move(wider);
            stream_.decoderThreads_ = decoder_->Threads();
            needKey_ = true;
        }
    }
    // Frames sent to the decoder before the damage can still come out after it, and needKey_ does
    // not stop those; this check does.
    if (damaged_) {
        if (frame.key_frame == 0) {
            return;
        }
        damaged_ = false;  // whole again: the next damage is reported anew
    }
    stream_.width_ = frame.width;
    stream_.height_ = frame.height;
    // Kept before painting and whatever Paint returns, so a snapshot does not depend on a window.
    stream_.lastPicture_->Keep(frame);
    if (stream_.painter_.Paint(frame)) {
        ++stream_.paintedFrames_;
    }
    stream_.converterBuilds_ = stream_.painter_.ScalerBuilds();
    // Once per connection. If a pause came in meanwhile, the play state stays kPaused and nothing
    // is reported.
    if (!showedPicture_) {
        showedPicture_ = true;
        const std::lock_guard lock(stream_.mutex_);
        stream_.ChangeLocked(Connection::kShowing, stream_.paused_);
    }
}

// Each call counts, but only the first of a damaged stretch is reported: three corrupt key packets
// in a row add three to the counter and send one error.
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

// The pacer is left alone: when timestamps fall from 9960000 back to 0, the negative gap makes it
// use one frame interval, so the loop keeps its beat.
void LiveStream::Player::Restart() {
    decoder_->Flush();
    if (sink_) {
        sink_->Flush();
    }
    needKey_ = true;
    framesThisPass_ = 0;
}

}  // namespace vidrexsdk
