// What a recordings folder holds: its segment files in order of their start
// times on the recorder's clock, the stretches of continuous video they make,
// and the files that could not be read. Immutable once made, so any thread
// may read a set while the folder is scanned again into a new one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devices/time_text.h"

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace vidrexsdk {

// Recording times in microseconds on the recorder's clock: a frame of a
// 30 fps camera is not a whole number of milliseconds.
using Micros = std::int64_t;
inline constexpr Micros kMicrosPerMilli = 1000;
inline constexpr Micros kMicrosPerSecond = 1000000;

// Segments closer than this count as one stretch: names give whole seconds,
// so a recorder's cut rarely lands exactly where the next name says.
inline constexpr Micros kJoinTolerance = kMicrosPerSecond;

// What must match for segments to be copied into one clip.
struct VideoFormat {
    AVCodecID codec = AV_CODEC_ID_NONE;
    int width = 0;
    int height = 0;
    std::string extradata;

    bool operator==(const VideoFormat&) const = default;
};

struct RecordedSegment {
    std::string path;      // UTF-8
    std::string fileName;  // within the folder
    Micros start = 0;      // of its first frame
    Micros duration = 0;   // > 0
    std::int64_t fileSize = 0;
    VideoFormat format;

    Micros End() const { return start + duration; }
};

struct RecordingProblem {
    std::string fileName;  // the folder's own name for a problem with the folder
    std::string description;
};

struct Stretch {
    Micros start = 0;
    Micros end = 0;  // the end of its last segment
    std::size_t firstSegment = 0;
    std::size_t lastSegment = 0;
};

class RecordingSet {
  public:
    RecordingSet() = default;
    // Sorts the segments and finds their stretches.
    RecordingSet(std::vector<RecordedSegment> segments, std::vector<RecordingProblem> problems);

    const std::vector<RecordedSegment>& Segments() const { return segments_; }
    const std::vector<Stretch>& Stretches() const { return stretches_; }
    const std::vector<RecordingProblem>& Problems() const { return problems_; }

    // Where segment i's own video ends: its end, or the next segment's start
    // when that comes first (overlapping segments give way to the later).
    Micros OwnedEnd(std::size_t segment) const;
    // The stretch holding `time` ([start, end)), if any.
    std::optional<std::size_t> StretchAt(Micros time) const;
    // The segment whose video shows at `time`: the one that owns it, or the
    // one before a pause shorter than kJoinTolerance. Nothing outside the
    // stretches.
    std::optional<std::size_t> SegmentAt(Micros time) const;
    std::size_t StretchOf(std::size_t segment) const;

    struct SegmentSpan {
        std::size_t first = 0;
        std::size_t last = 0;  // inclusive
    };
    // The segments whose own video meets [from, to); nothing when none does.
    std::optional<SegmentSpan> SegmentsBetween(Micros from, Micros to) const;

  private:
    std::vector<RecordedSegment> segments_;
    std::vector<Stretch> stretches_;
    std::vector<RecordingProblem> problems_;
};

}  // namespace vidrexsdk
