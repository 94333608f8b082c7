/*
 * Turns the packets of a RecordingReader into decoded frames in time order, forward, by key frames
 * alone, or backward from a given time. Pump sends video packets one by one through the decoder,
 * and Collect queues what comes out in ready_, where SeekTo, Next and FramesBefore take it.
 * position_ is where the cursor stands; synced_ and readerFollows_ tell whether reader and
 * decoder, or the reader alone, still continue from there. Looking backward clears both flags but
 * leaves position_ alone, so the following Next or NextKey seeks again from it.
 */
#include "archive/frame_cursor.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace vidrexsdk {
namespace {

constexpr AVRational kMicrosBase{1, static_cast<int>(kMicrosPerSecond)};
constexpr Micros kNoLimit = std::numeric_limits<Micros>::max();

// A frame without a presentation time falls back on libavcodec's own estimate.
Micros TimeOf(const AVFrame& frame) {
    return frame.pts != AV_NOPTS_VALUE ? frame.pts : frame.best_effort_timestamp;
}

// The decoder works on the recorder's clock: a frame comes out with the
// time its packet went in with.
void ToRecorderClock(const RecordingPacket& in) {
    AVPacket& packet = *in.packet;
    packet.pts = in.time;
    packet.dts = in.decodeTime;
    // The two times are already in microseconds, but the duration still counts in the stream's
    // time base: 3600 ticks at 1/90000 become 40000. The packet is changed in place, so a second
    // call would rescale it again.
    packet.duration = av_rescale_q(packet.duration, in.stream->time_base, kMicrosBase);
}

}  // namespace

bool IsKeyFrame(const AVFrame& frame) {
    return frame.key_frame != 0 || frame.pict_type == AV_PICTURE_TYPE_I;
}

// set_ is declared before reader_, so it is filled by the time the reader is built from it.
FrameCursor::FrameCursor(std::shared_ptr<const RecordingSet> set)
    : set_(std::move(set)), reader_(set_, false) {}

FrameCursor::~FrameCursor() = default;

// Keeps a more precise description already in `problem`. Clearing both flags makes the next Next
// or NextKey seek afresh, since reader and decoder may have stopped anywhere.
FrameCursor::Result FrameCursor::Failed(std::string& problem, const std::string& why) {
    if (problem.empty()) {
        problem = why;
    }
    synced_ = false;
    readerFollows_ = false;
    return Result::kError;
}

// Empties the queue and the decoder, so no picture of the former place comes out among those of
// the new one. position_ and the two follow flags are left to the caller.
bool FrameCursor::Place(Micros time, std::string& problem) {
    ready_.clear();
    ended_ = false;
    if (!reader_.SeekKeyFrame(time, problem)) {
        return false;
    }
    if (decoder_) {
        decoder_->Flush();
    }
    return true;
}

bool FrameCursor::Collect(std::string& problem) {
    for (;;) {
        unique_frame frame(av_frame_alloc());
        if (!frame) {
            problem = "out of memory for frames";
            return false;
        }
        const int result = decoder_->Receive(*frame.get());
        if (result < 0) {
            return true;  // EAGAIN, the end, or an error the next packet gets past
        }
        ++decoded_;
        if (DamagedFrame(*frame.get())) {
            continue;  // a damaged picture is not shown; the next whole one is
        }
        const Micros time = TimeOf(*frame.get());
        // Where segments overlap, the next one's first frames may come before
        // the last ones of the one before: the queue stays in time order and
        // keeps one frame per time.
        const auto place =
            std::lower_bound(ready_.begin(), ready_.end(), time,
                             [](const DecodedFrame& queued, Micros t) { return queued.time < t; });
        // An equal time means a duplicate, and the frame queued first stays.
        if (place != ready_.end() && place->time == time) {
            continue;
        }
        ready_.insert(place, DecodedFrame{std::move(frame), time});
    }
}

// The end signal makes the decoder hand over the pictures it holds back. A libavcodec decoder then
// takes no packets until it is flushed, so the flush runs even when Collect failed.
bool FrameCursor::Drain(std::string& problem) {
    if (!decoder_) {
        return true;
    }
    decoder_->SendEnd();
    const bool collected = Collect(problem);
    decoder_->Flush();
    return collected;
}

bool FrameCursor::DecoderFor(const RecordingPacket& packet, std::string& problem) {
    if (decoder_ && packet.segment == decoderSegment_) {
        return true;
    }
    const auto& segments = set_->Segments();
    // A new segment begins with a key frame: what the last one still holds
    // comes out first.
    if (!Drain(problem)) {
        return false;
    }
    // decoder_ is tested first because decoderSegment_ means nothing until a decoder has been
    // opened. After a failed Open it is null, so the next packet tries again.
    if (!decoder_ || !(segments[packet.segment].format == segments[decoderSegment_].format)) {
        std::string why;
        decoder_ = VideoDecoder::Open(*packet.stream->codecpar, kMicrosBase, why);
        if (!decoder_) {
            problem = segments[packet.segment].fileName + " cannot be decoded: " + why;
            return false;
        }
    }
    decoderSegment_ = packet.segment;
    return true;
}

// One call decodes at most one video packet and may add no frame, so callers loop until ready_
// fills or ended_ is set.
bool FrameCursor::Pump(Micros before, std::string& problem) {
    while (!ended_) {
        RecordingPacket packet;
        const auto result = reader_.Next(packet, problem);
        if (result == RecordingReader::Result::kError) {
            return false;
        }
        // A frame is not shown before it is decoded, so nothing earlier than `before` can follow
        // such a packet. The packet has left the reader undecoded, so reading cannot simply go on
        // from here.
        if (result != RecordingReader::Result::kPacket ||
            (packet.video && packet.decodeTime >= before)) {
            ended_ = true;
            return Drain(problem);
        }
        if (!packet.video) {
            continue;  // recordings play without sound
        }
        if (!DecoderFor(packet, problem)) {
            return false;
        }
        ToRecorderClock(packet);
        // A packet the decoder refuses is damage it recovers from at the
        // next key frame.
        decoder_->Send(*packet.packet);
        return Collect(problem);
    }
    return true;
}

// Flushing first and draining after makes the decoder give this picture without waiting for later
// packets. Whatever ready_ held is lost.
bool FrameCursor::DecodeAlone(const AVPacket& packet, DecodedFrame& out, std::string& problem) {
    decoder_->Flush();
    ready_.clear();
    decoder_->Send(packet);
    const bool collected = Drain(problem);
    if (!collected || ready_.empty()) {
        ready_.clear();
        if (problem.empty()) {
            problem = "a key frame of " + set_->Segments()[decoderSegment_].fileName +
                      " cannot be decoded";
        }
        return false;
    }
    out = std::move(ready_.front());
    ready_.clear();
    return true;
}

FrameCursor::Result FrameCursor::SeekTo(Micros time, DecodedFrame& out, std::string& problem) {
    if (!set_->StretchAt(time)) {
        return Result::kEdge;
    }
    synced_ = false;
    readerFollows_ = false;
    if (!Place(time, problem)) {
        return Failed(problem, "the recordings cannot be read");
    }
    // A frame is known to be the last one at or before `time` only once a later one, or the end,
    // follows it. With frames at 0, 40000 and 80000 and `time` 60000, best goes from 0 to 40000;
    // 80000 ends the loop and stays queued for Next.
    std::optional<DecodedFrame> best;
    for (;;) {
        if (ready_.empty()) {
            if (ended_) {
                break;
            }
            if (!Pump(kNoLimit, problem)) {
                return Failed(problem, "the recordings cannot be read");
            }
            continue;
        }
        if (best && ready_.front().time > time) {
            break;
        }
        best = std::move(ready_.front());
        ready_.pop_front();
        if (best->time > time) {
            break;  // `time` comes before the first frame
        }
    }
    if (!best) {
        return Failed(problem, "no frame of the recordings at that time can be decoded");
    }
    position_ = best->time;
    out = std::move(*best);
    synced_ = true;
    readerFollows_ = true;
    return Result::kFrame;
}

// Decodes again from the key frame and throws away frames up to and including position_. The first
// later one stays queued; at the end of the stretch ready_ is empty with ended_ set, which Next
// turns into kEdge.
bool FrameCursor::Resync(std::string& problem) {
    if (!Place(position_, problem)) {
        return false;
    }
    for (;;) {
        if (!ready_.empty() && ready_.front().time > position_) {
            break;
        }
        if (!ready_.empty()) {
            ready_.pop_front();
            continue;
        }
        if (ended_) {
            break;
        }
        if (!Pump(kNoLimit, problem)) {
            return false;
        }
    }
    synced_ = true;
    readerFollows_ = true;
    return true;
}

FrameCursor::Result FrameCursor::Next(DecodedFrame& out, std::string& problem) {
    if (!synced_ && !Resync(problem)) {
        return Failed(problem, "the recordings cannot be read");
    }
    for (;;) {
        if (ready_.empty()) {
            if (ended_) {
                return Result::kEdge;
            }
            if (!Pump(kNoLimit, problem)) {
                return Failed(problem, "the recordings cannot be read");
            }
            continue;
        }
        DecodedFrame next = std::move(ready_.front());
        ready_.pop_front();
        // Dropping frames not later than position_ keeps the times given out strictly rising.
        if (next.time > position_) {
            position_ = next.time;
            out = std::move(next);
            return Result::kFrame;
        }
    }
}

FrameCursor::Result FrameCursor::NextKey(DecodedFrame& out, std::string& problem) {
    // A key frame decoded already serves, and the decoder goes on from it.
    while (synced_ && !ready_.empty()) {
        DecodedFrame next = std::move(ready_.front());
        ready_.pop_front();
        if (next.time > position_ && IsKeyFrame(*next.frame.get())) {
            position_ = next.time;
            out = std::move(next);
            return Result::kFrame;
        }
    }
    if (!readerFollows_ && !Place(position_, problem)) {
        return Failed(problem, "the recordings cannot be read");
    }
    // Set before the call because Failed clears both flags, and setting them afterwards would undo
    // that. A key frame decoded alone leaves the decoder empty, so Next must resync, while another
    // NextKey can read on.
    synced_ = false;
    readerFollows_ = true;
    const Result result = DecodeNextKey(position_, out, problem);
    if (result == Result::kFrame) {
        position_ = out.time;
    }
    return result;
}

FrameCursor::Result FrameCursor::DecodeNextKey(Micros after, DecodedFrame& out,
                                               std::string& problem) {
    for (;;) {
        RecordingPacket packet;
        const auto result = reader_.Next(packet, problem);
        if (result == RecordingReader::Result::kError) {
            return Failed(problem, "the recordings cannot be read");
        }
        if (result != RecordingReader::Result::kPacket) {
            return Result::kEdge;
        }
        if (packet.video && (packet.packet->flags & AV_PKT_FLAG_KEY) != 0 && packet.time > after) {
            return DecodeKeyPacket(packet, out, problem);
        }
    }
}

// For `time` 80000 the seek uses 79999, so a key frame at 80000 itself is not picked. The stretch
// is checked before the flags are cleared, so kEdge from here leaves the cursor in step.
FrameCursor::Result FrameCursor::PlaceBefore(Micros time, std::string& problem) {
    if (!set_->StretchAt(time - 1)) {
        return Result::kEdge;
    }
    synced_ = false;
    readerFollows_ = false;
    if (!Place(time - 1, problem)) {
        return Failed(problem, "the recordings cannot be read");
    }
    return Result::kFrame;
}

FrameCursor::Result FrameCursor::DecodeKeyPacket(const RecordingPacket& packet, DecodedFrame& out,
                                                 std::string& problem) {
    // Changing segments may drain old frames into ready_; DecodeAlone clears them.
    if (!DecoderFor(packet, problem)) {
        return Failed(problem, "the recordings cannot be decoded");
    }
    ToRecorderClock(packet);
    if (!DecodeAlone(*packet.packet, out, problem)) {
        return Failed(problem, "the recordings cannot be decoded");
    }
    return Result::kFrame;
}

FrameCursor::Result FrameCursor::FramesBefore(Micros time, std::size_t capacity,
                                              std::deque<DecodedFrame>& out, std::string& problem) {
    out.clear();
    if (const Result placed = PlaceBefore(time, problem); placed != Result::kFrame) {
        return placed;
    }
    for (;;) {
        while (!ready_.empty()) {
            if (ready_.front().time < time) {
                out.push_back(std::move(ready_.front()));
                // Keeps the frames nearest to `time`: with capacity 3 and frames at 0, 40000,
                // 80000 and 120000, the one at 0 goes.
                if (out.size() > capacity) {
                    out.pop_front();
                }
            }
            ready_.pop_front();
        }
        if (ended_) {
            break;
        }
        if (!Pump(time, problem)) {
            return Failed(problem, "the recordings cannot be read");
        }
    }
    return out.empty() ? Result::kEdge : Result::kFrame;
}

FrameCursor::Result FrameCursor::KeyBefore(Micros time, DecodedFrame& out, std::string& problem) {
    if (const Result placed = PlaceBefore(time, problem); placed != Result::kFrame) {
        return placed;
    }
    // The reader was placed on the key frame itself.
    const Result result = DecodeNextKey(std::numeric_limits<Micros>::min(), out, problem);
    if (result != Result::kFrame) {
        return result;
    }
    // When the frame is not earlier than `time`, `out` holds it all the same, so callers must go
    // by the result.
    return out.time < time ? Result::kFrame : Result::kEdge;
}

// Standing at the same frame while synced keeps ready_, so Next goes on without decoding the group
// again.
void FrameCursor::StandAt(Micros time) {
    if (time != position_ || !synced_) {
        position_ = time;
        synced_ = false;
        readerFollows_ = false;
        ready_.clear();
    }
}

}  // namespace vidrexsdk
