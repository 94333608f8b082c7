/*
 * Sorts segments by start time, joins close neighbours into stretches, and answers which of them
 * covers a time or range. The constructor builds both lists once, and the lookups depend on the
 * order it leaves: the time lookups search by halves, the others scan by index. Where segments
 * overlap, the later start takes over.
 */
#include "recordings/recording_set.h"

#include <algorithm>

namespace vidrexsdk {

RecordingSet::RecordingSet(std::vector<RecordedSegment> segments,
                           std::vector<RecordingProblem> problems)
    : segments_(std::move(segments)), problems_(std::move(problems)) {
    std::stable_sort(
        segments_.begin(), segments_.end(),
        [](const RecordedSegment& a, const RecordedSegment& b) { return a.start < b.start; });
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        const RecordedSegment& segment = segments_[i];
        if (!stretches_.empty() && segment.start <= stretches_.back().end + kJoinTolerance) {
            Stretch& last = stretches_.back();
            // A segment may lie wholly inside an earlier one, so the end must not move back: [0 s,
            // 10 s) then [2 s, 5 s) still ends at 10 s.
            last.end = std::max(last.end, segment.End());
            last.lastSegment = i;
        } else {
            stretches_.push_back(Stretch{segment.start, segment.End(), i, i});
        }
    }
}

// `segment` must be a valid index. Of two segments with equal starts, the first owns nothing: its
// owned end is its start.
Micros RecordingSet::OwnedEnd(std::size_t segment) const {
    const Micros end = segments_[segment].End();
    if (segment + 1 < segments_.size()) {
        return std::min(end, segments_[segment + 1].start);
    }
    return end;
}

std::optional<std::size_t> RecordingSet::StretchAt(Micros time) const {
    // The first stretch that ends after `time`.
    const auto found =
        std::upper_bound(stretches_.begin(), stretches_.end(), time,
                         [](Micros t, const Stretch& stretch) { return t < stretch.end; });
    // In a gap the search lands on the stretch after it, which the start test refuses.
    if (found == stretches_.end() || time < found->start) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - stretches_.begin());
}

std::optional<std::size_t> RecordingSet::SegmentAt(Micros time) const {
    const auto stretch = StretchAt(time);
    if (!stretch) {
        return std::nullopt;
    }
    // The last segment of the stretch that starts at or before `time`.
    const Stretch& s = stretches_[*stretch];
    const auto begin = segments_.begin() + static_cast<std::ptrdiff_t>(s.firstSegment);
    const auto end = segments_.begin() + static_cast<std::ptrdiff_t>(s.lastSegment) + 1;
    const auto after = std::upper_bound(
        begin, end, time, [](Micros t, const RecordedSegment& seg) { return t < seg.start; });
    // The stretch begins at its first segment's start, so at least one segment qualifies and the
    // subtraction cannot leave the stretch.
    return static_cast<std::size_t>(after - segments_.begin()) - 1;
}

std::optional<RecordingSet::SegmentSpan> RecordingSet::SegmentsBetween(Micros from,
                                                                       Micros to) const {
    std::optional<SegmentSpan> span;
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        const Micros ownedEnd = OwnedEnd(i);
        // The first test skips segments that own nothing. With [0, 10), [10, 20) and [20, 30), the
        // range 10 to 20 gives only the middle one.
        if (segments_[i].start < ownedEnd && segments_[i].start < to && from < ownedEnd) {
            if (!span) {
                span = SegmentSpan{i, i};
            }
            span->last = i;
        }
    }
    return span;
}

// The set must hold at least one stretch.
std::size_t RecordingSet::StretchOf(std::size_t segment) const {
    for (std::size_t i = 0; i < stretches_.size(); ++i) {
        if (segment <= stretches_[i].lastSegment) {
            return i;
        }
    }
    return stretches_.size() - 1;
}

}  // namespace vidrexsdk
