// Reads the packets of a RecordingSet in decode order, one segment file after
// the next, with their times on the recorder's clock: what archive playback
// decodes and clip export copies. One thread at a time.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "media/ffmpeg_owners.h"
#include "recordings/recording_set.h"
#include "recordings/segment_file.h"

namespace vidrexsdk {

struct RecordingPacket {
    AVPacket* packet = nullptr;        // owned by the reader; valid until the next call
    const AVStream* stream = nullptr;  // its stream in the segment's file
    bool video = false;                // else the segment's audio
    Micros time = 0;                   // presentation time on the recorder's clock
    Micros decodeTime = 0;             // decode time, never after `time` for video
    std::size_t segment = 0;           // in the set
};

class RecordingReader {
  public:
    enum class Result { kPacket, kEndOfStretch, kEnd, kError };

    // `acrossGaps`: whether reading goes on into the next stretch (clip
    // export) or ends at the stretch it began in (playback).
    RecordingReader(std::shared_ptr<const RecordingSet> set, bool acrossGaps);
    ~RecordingReader();
    RecordingReader(const RecordingReader&) = delete;
    RecordingReader& operator=(const RecordingReader&) = delete;

    const RecordingSet& Set() const { return *set_; }

    // Places the reader on the key frame at or before `time` in the segment
    // that shows at `time` (the segment's first frame when `time` comes
    // before it). False, with a description, when `time` is not recorded or
    // the segment cannot be read.
    bool SeekKeyFrame(Micros time, std::string& problem);

    // The next packet of the video or audio stream. kEndOfStretch once the
    // stretch ends (without acrossGaps), kEnd after the last segment, kError
    // with a description when a segment's file cannot be read.
    Result Next(RecordingPacket& out, std::string& problem);

    // The open segment's file (valid after a successful SeekKeyFrame).
    const OpenedSegment* Current() const { return current_ ? &*current_ : nullptr; }
    std::size_t CurrentSegment() const { return segment_; }

  private:
    bool Open(std::size_t segment, std::string& problem);
    // Reads one packet of the open file into `packet`; false at its end.
    bool ReadFromFile(AVPacket* packet, std::string& problem, bool& failed);
    // Seeks the open file to the key frame at or before `target` (in the
    // video stream's time base) and queues it; `keyTime` is its time, or
    // AV_NOPTS_VALUE when the seek found none. False on a read error.
    bool FindKeyFrameAtOrBefore(std::int64_t target, std::int64_t& keyTime, std::string& problem);
    // Reads on from where the open file stands to its next key frame and
    // queues it with what came before it; as FindKeyFrameAtOrBefore.
    bool QueueNextKeyFrame(std::int64_t& keyTime, std::string& problem);
    // The next packet that the open segment owns, stamped into `out`; false
    // at the segment's end, with `failed` and a description when its file
    // cannot be read.
    bool NextInSegment(RecordingPacket& out, std::string& problem, bool& failed);
    Micros ToTime(std::int64_t timestamp, const AVStream& stream) const;
    std::int64_t FromTime(Micros time) const;
    void Stamp(RecordingPacket& out);

    const std::shared_ptr<const RecordingSet> set_;
    const bool acrossGaps_;
    std::optional<OpenedSegment> current_;
    std::size_t segment_ = 0;
    std::deque<unique_packet> pending_;  // read while seeking, not yet given out
    unique_packet packet_;               // the one given out
    // Decode times for a file that leaves them out (Matroska after a seek).
    bool haveDecodeTime_ = false;
    std::int64_t nextDecodeTime_ = 0;
};

}  // namespace vidrexsdk
