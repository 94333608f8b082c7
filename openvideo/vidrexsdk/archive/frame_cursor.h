// Decoded frames of a channel's recordings, in the orders archive playback
// needs them: the frame at or just before a time, the next frame, the next
// key frame alone (fast forward), and the frames before a time (backward
// play and single frames back, decoded from the key frame before them).
// Frame times are on the recorder's clock; the cursor never leaves the
// stretch of recordings it was placed in.
//
// Threads: one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "media/ffmpeg_owners.h"
#include "media/video_decoder.h"
#include "recordings/recording_reader.h"

namespace vidrexsdk {

struct DecodedFrame {
    unique_frame frame;
    Micros time = 0;
};

// A picture that needs no other to be decoded.
bool IsKeyFrame(const AVFrame& frame);

class FrameCursor {
  public:
    enum class Result {
        kFrame,
        kEdge,   // no frame that way within the stretch
        kError,  // a segment cannot be read or decoded (with a description)
    };

    explicit FrameCursor(std::shared_ptr<const RecordingSet> set);
    ~FrameCursor();
    FrameCursor(const FrameCursor&) = delete;
    FrameCursor& operator=(const FrameCursor&) = delete;

    // The frame showing at `time`: the last one at or before it (the
    // stretch's first frame when `time` comes before it), decoded from the
    // key frame before. The cursor then stands at that frame. kEdge when
    // `time` is not in a stretch.
    Result SeekTo(Micros time, DecodedFrame& out, std::string& problem);

    // The frame after the one the cursor stands at; the cursor moves to it.
    Result Next(DecodedFrame& out, std::string& problem);
    // The first key frame after the cursor's frame, decoded alone (the frames
    // between are skipped, never decoded); the cursor moves to it.
    Result NextKey(DecodedFrame& out, std::string& problem);

    // The frames of the stretch just before `time`, in presentation order:
    // from the key frame before them, at most `capacity` (those nearest to
    // `time`). kEdge when none comes before `time`. The cursor stays where it
    // stood.
    Result FramesBefore(Micros time, std::size_t capacity, std::deque<DecodedFrame>& out,
                        std::string& problem);
    // The last key frame before `time`, decoded alone. kEdge when none.
    Result KeyBefore(Micros time, DecodedFrame& out, std::string& problem);

    // Makes the cursor stand at the frame of `time` (one it gave out before),
    // so Next and NextKey go on from there.
    void StandAt(Micros time);
    Micros Position() const { return position_; }
    // Frames the decoder has given so far, whether shown or not.
    std::int64_t Decoded() const { return decoded_; }

  private:
    // Positions the reader on the key frame at or before `time` with a fresh
    // decoder state.
    bool Place(Micros time, std::string& problem);
    // Feeds the decoder one more packet (video whose decode time is before
    // `before`), and collects what it gives into ready_. At the end of the
    // stretch, or at the first packet from `before` on, it drains the
    // decoder and sets ended_.
    bool Pump(Micros before, std::string& problem);
    bool Drain(std::string& problem);
    bool Collect(std::string& problem);
    bool DecoderFor(const RecordingPacket& packet, std::string& problem);
    // Decodes one key frame packet on its own.
    bool DecodeAlone(const AVPacket& packet, DecodedFrame& out, std::string& problem);
    // DecodeAlone for a packet of the reader, with the decoder for its
    // segment.
    Result DecodeKeyPacket(const RecordingPacket& packet, DecodedFrame& out, std::string& problem);
    // Reads on to the first key frame packet after `after` and decodes it
    // alone: kEdge at the stretch's end.
    Result DecodeNextKey(Micros after, DecodedFrame& out, std::string& problem);
    // Places the reader for the frames before `time`: kEdge when there are
    // none in its stretch.
    Result PlaceBefore(Micros time, std::string& problem);
    // Positions the reader and decoder just after the frame at position_.
    bool Resync(std::string& problem);
    Result Failed(std::string& problem, const std::string& why);

    const std::shared_ptr<const RecordingSet> set_;
    RecordingReader reader_;
    std::unique_ptr<VideoDecoder> decoder_;
    std::size_t decoderSegment_ = 0;
    std::deque<DecodedFrame> ready_;  // decoded, in presentation order, after position_
    bool ended_ = false;              // the reader has reached `before` or the stretch's end
    // The reader and decoder follow on from the frame at position_.
    bool synced_ = false;
    // The reader (not the decoder) follows on from position_: NextKey may go
    // on reading.
    bool readerFollows_ = false;
    Micros position_ = 0;
    std::int64_t decoded_ = 0;
};

}  // namespace vidrexsdk
