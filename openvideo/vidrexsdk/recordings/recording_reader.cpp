/*
 * Reads packets in order from a set of recorded segment files and places them on one common time
 * line. SeekKeyFrame places the reader: it opens the segment for a time and queues packets up to
 * and including a key frame in pending_. Next then drains that queue, reads on from the file,
 * fills in missing timestamps and moves to the following segment at the end of one. segment_,
 * current_ and the decode time state belong together, and Open renews them for each file.
 */
#include "recordings/recording_reader.h"

#include <algorithm>
#include <utility>

#include "media/ffmpeg_error.h"

namespace vidrexsdk {
namespace {

constexpr AVRational kMicrosBase{1, static_cast<int>(kMicrosPerSecond)};
// Seeking lands on a key frame by the file's own index, which for some
// containers is kept by decode time; each retry looks this much further back.
constexpr Micros kSeekRetryStep = kMicrosPerSecond / 2;
// After this many lookups SeekKeyFrame falls back to the start of the file.
constexpr int kSeekRetries = 6;

// One frame in the stream's time base, at least 1 so decode times made from it still advance: 25
// frames a second at 1/90000 give 3600.
std::int64_t FrameDuration(const AVStream& stream) {
    const AVRational rate =
        stream.avg_frame_rate.num > 0 ? stream.avg_frame_rate : stream.r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) {
        return 1;
    }
    return std::max<std::int64_t>(1, av_rescale_q(1, av_inv_q(rate), stream.time_base));
}

}  // namespace

RecordingReader::RecordingReader(std::shared_ptr<const RecordingSet> set, bool acrossGaps)
    : set_(std::move(set)), acrossGaps_(acrossGaps), packet_(av_packet_alloc()) {}

RecordingReader::~RecordingReader() = default;

bool RecordingReader::Open(std::size_t segment, std::string& problem) {
    // Cleared before anything can fail, so a failed open leaves the reader unplaced and Next
    // reports an error rather than reading the former file.
    current_.reset();
    pending_.clear();
    haveDecodeTime_ = false;
    const RecordedSegment& recorded = set_->Segments()[segment];
    std::string why;
    auto opened = OpenSegment(recorded.path, why);
    if (!opened) {
        problem = recorded.fileName + " " + why;
        return false;
    }
    current_ = std::move(opened);
    segment_ = segment;
    return true;
}

// The origin is taken in the video stream's time base, also for audio. With the origin at 90000 of
// 1/90000 s, audio at 96000 of 1/48000 s falls 2 - 1 = 1 second after the segment's start.
Micros RecordingReader::ToTime(std::int64_t timestamp, const AVStream& stream) const {
    const AVStream& video = *current_->Video();
    return set_->Segments()[segment_].start +
           av_rescale_q(timestamp, stream.time_base, kMicrosBase) -
           av_rescale_q(current_->originPts, video.time_base, kMicrosBase);
}

std::int64_t RecordingReader::FromTime(Micros time) const {
    const AVStream& video = *current_->Video();
    // Rounded down: a seek for a time between two frames must find the
    // earlier one's key frame.
    return current_->originPts + av_rescale_q_rnd(time - set_->Segments()[segment_].start,
                                                  kMicrosBase, video.time_base, AV_ROUND_DOWN);
}

// False means the end or an error; only `failed` tells which.
bool RecordingReader::ReadFromFile(AVPacket* packet, std::string& problem, bool& failed) {
    failed = false;
    for (;;) {
        const int error = av_read_frame(current_->input.get(), packet);
        if (error == AVERROR_EOF) {
            return false;
        }
        if (error < 0) {
            // A damaged or cut-off tail ends the segment; its frames so far stand.
            if (error == AVERROR_INVALIDDATA) {
                return false;
            }
            problem =
                DescribeAvError(set_->Segments()[segment_].fileName + " cannot be read", error);
            failed = true;
            return false;
        }
        if (packet->stream_index == current_->videoIndex ||
            packet->stream_index == current_->audioIndex) {
            return true;
        }
        // Packets of other streams give up their data before the packet is reused.
        av_packet_unref(packet);
    }
}

// Returning true does not mean a key frame was found: keyTime stays AV_NOPTS_VALUE when the seek
// fails or the file ends first, and the caller tries elsewhere. False is kept for errors that end
// the search.
bool RecordingReader::FindKeyFrameAtOrBefore(std::int64_t target, std::int64_t& keyTime,
                                             std::string& problem) {
    keyTime = AV_NOPTS_VALUE;
    pending_.clear();
    haveDecodeTime_ = false;
    if (target <= current_->originPts) {
        // Nothing comes before the file's first frame: start at the start.
        return Open(segment_, problem) && QueueNextKeyFrame(keyTime, problem);
    }
    if (av_seek_frame(current_->input.get(), current_->videoIndex, target, AVSEEK_FLAG_BACKWARD) <
        0) {
        return true;
    }
    return QueueNextKeyFrame(keyTime, problem);
}

bool RecordingReader::QueueNextKeyFrame(std::int64_t& keyTime, std::string& problem) {
    for (;;) {
        unique_packet packet(av_packet_alloc());
        if (!packet) {
            problem = "out of memory for packets";
            return false;
        }
        bool failed = false;
        if (!ReadFromFile(packet.get(), problem, failed)) {
            return !failed;
        }
        if (packet->stream_index != current_->videoIndex) {
            // Audio read ahead of the key frame is kept in file order, for Next to give.
            pending_.push_back(std::move(packet));
            continue;
        }
        if ((packet->flags & AV_PKT_FLAG_KEY) == 0) {
            continue;  // nothing before the first key frame can be decoded
        }
        keyTime = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        pending_.push_back(std::move(packet));
        return true;
    }
}

bool RecordingReader::SeekKeyFrame(Micros time, std::string& problem) {
    const auto segment = set_->SegmentAt(time);
    if (!segment) {
        problem = "nothing is recorded at that time";
        return false;
    }
    if ((!current_ || segment_ != *segment) && !Open(*segment, problem)) {
        return false;
    }
    const RecordedSegment& recorded = set_->Segments()[*segment];
    const Micros clamped = std::clamp(time, recorded.start, set_->OwnedEnd(*segment) - 1);
    std::int64_t target = FromTime(clamped);
    const std::int64_t step = std::max<std::int64_t>(
        1, av_rescale_q(kSeekRetryStep, kMicrosBase, current_->Video()->time_base));
    for (int attempt = 0; attempt < kSeekRetries; ++attempt) {
        std::int64_t keyTime = AV_NOPTS_VALUE;
        if (!FindKeyFrameAtOrBefore(target, keyTime, problem)) {
            return false;
        }
        // Compared on the recorder's clock, where frame times are compared.
        if (keyTime != AV_NOPTS_VALUE &&
            (ToTime(keyTime, *current_->Video()) <= clamped || target <= current_->originPts)) {
            return true;
        }
        // Backs off from the lower of the target and the key frame found, by a step that doubles.
        // While no lookup finds one, the later targets lie 0.5, 1.5, 3.5, 7.5 and 15.5 seconds
        // before the first.
        const std::int64_t below = keyTime == AV_NOPTS_VALUE ? target : std::min(target, keyTime);
        target = below - step * (std::int64_t{1} << attempt);
    }
    std::int64_t keyTime = AV_NOPTS_VALUE;
    // Asking for the origin reopens the file and takes its first key frame, even one later than
    // the time wanted.
    if (!FindKeyFrameAtOrBefore(current_->originPts, keyTime, problem)) {
        return false;
    }
    if (keyTime == AV_NOPTS_VALUE) {
        problem = recorded.fileName + " holds no key frame";
        return false;
    }
    return true;
}

// The packet and stream in `out` are borrowed: the packet is reused by the next read and the
// stream goes with its file, so neither should be kept past the following call to Next.
void RecordingReader::Stamp(RecordingPacket& out) {
    AVPacket* packet = packet_.get();
    const AVStream& stream = *current_->input->streams[packet->stream_index];
    out.packet = packet;
    out.stream = &stream;
    out.video = packet->stream_index == current_->videoIndex;
    out.segment = segment_;
    if (out.video) {
        const std::int64_t duration =
            packet->duration > 0 ? packet->duration : FrameDuration(stream);
        // A first packet with presentation time 9000, duration 3000 and a delay of 2 frames gets
        // 9000 - 2 * 3000 = 3000, and the next one without a decode time 6000.
        if (packet->dts == AV_NOPTS_VALUE) {
            // What the demuxer leaves out follows from the frames before:
            // the first comes as many frames early as the codec reorders.
            packet->dts = haveDecodeTime_ ? nextDecodeTime_
                                          : (packet->pts != AV_NOPTS_VALUE ? packet->pts : 0) -
                                                stream.codecpar->video_delay * duration;
        }
        if (packet->pts == AV_NOPTS_VALUE) {
            packet->pts = packet->dts;
        }
        // A frame cannot be shown before it is decoded, so the decode time gives way.
        packet->dts = std::min(packet->dts, packet->pts);
        nextDecodeTime_ = packet->dts + duration;
        haveDecodeTime_ = true;
    } else {
        if (packet->pts == AV_NOPTS_VALUE) {
            packet->pts = packet->dts;
        }
        if (packet->dts == AV_NOPTS_VALUE) {
            packet->dts = packet->pts;
        }
    }
    out.time = ToTime(packet->pts, stream);
    out.decodeTime = ToTime(packet->dts, stream);
}

bool RecordingReader::NextInSegment(RecordingPacket& out, std::string& problem, bool& failed) {
    failed = false;
    for (;;) {
        av_packet_unref(packet_.get());
        if (!pending_.empty()) {
            av_packet_move_ref(packet_.get(), pending_.front().get());
            pending_.pop_front();
        } else if (!ReadFromFile(packet_.get(), problem, failed)) {
            return false;
        }
        if (packet_->pts == AV_NOPTS_VALUE && packet_->dts == AV_NOPTS_VALUE &&
            packet_->stream_index != current_->videoIndex) {
            continue;  // audio that cannot be placed in time
        }
        Stamp(out);
        // Where the next segment overlaps this one, what lies past this
        // one's owned end is the next one's to give.
        const Micros ownedEnd = set_->OwnedEnd(segment_);
        const bool overlapped = ownedEnd < set_->Segments()[segment_].End();
        // Audio past the end is skipped rather than ending the segment, since video that belongs
        // here may follow it in the file.
        if (!out.video && out.time >= ownedEnd && overlapped) {
            continue;
        }
        // Decode time decides for video: a packet shown past the end may still be needed to decode
        // frames shown before it.
        return !(out.video && overlapped && out.decodeTime >= ownedEnd);
    }
}

RecordingReader::Result RecordingReader::Next(RecordingPacket& out, std::string& problem) {
    if (!current_) {
        problem = "the reader was not placed";
        return Result::kError;
    }
    for (;;) {
        bool failed = false;
        if (NextInSegment(out, problem, failed)) {
            return Result::kPacket;
        }
        if (failed) {
            return Result::kError;
        }
        const std::size_t next = segment_ + 1;
        if (next >= set_->Segments().size()) {
            return Result::kEnd;
        }
        // Consecutive segments of one stretch are read through; a gap ends reading unless the
        // reader was made to cross it, and segment_ then stays where it was.
        if (!acrossGaps_ && set_->StretchOf(next) != set_->StretchOf(segment_)) {
            return Result::kEndOfStretch;
        }
        if (!Open(next, problem)) {
            return Result::kError;
        }
    }
}

}  // namespace vidrexsdk
