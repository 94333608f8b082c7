/*
 * Reads a segment's start time and container out of its file name. ParseSegmentName checks the
 * fixed layout first, then uses ContainerOfName for the extension and ParseTimeText for the time.
 * ContainerOfName also serves the index parser, where the rest of the name is free.
 */
#include "recordings/segment_name.h"

#include <array>
#include <string>

namespace vidrexsdk {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// `b` must already be lower case, as only `a` is folded. Only ASCII letters are folded, whatever
// the locale.
bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char lower =
            (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (lower != b[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<SegmentContainer> ContainerOfName(std::string_view name) {
    // The last dot counts, so "gate.1.MP4" is an MP4 file; a name ending in a dot has an empty
    // extension and matches nothing.
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view extension = name.substr(dot + 1);
    struct Known {
        std::string_view extension;
        SegmentContainer container;
    };
    static constexpr std::array<Known, 3> kKnown{{{"mp4", SegmentContainer::kMp4},
                                                  {"mkv", SegmentContainer::kMatroska},
                                                  {"ts", SegmentContainer::kMpegTs}}};
    for (const Known& known : kKnown) {
        if (SameLetters(extension, known.extension)) {
            return known.container;
        }
    }
    return std::nullopt;
}

std::optional<SegmentName> ParseSegmentName(std::string_view name) {
    // "YYYYMMDD-HHMMSS" and a dot: 16 characters before the extension.
    constexpr std::size_t kStampLength = 15;
    // The size test must come first: it makes positions 8 and 15 readable and leaves at least one
    // character for the extension.
    if (name.size() <= kStampLength + 1 || name[8] != '-' || name[kStampLength] != '.') {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < kStampLength; ++i) {
        if (i != 8 && !IsDigit(name[i])) {
            return std::nullopt;
        }
    }
    const auto container = ContainerOfName(name);
    // Refuses a second dot: in "20240307-130000.part.mp4" the last one is at 20, not 15.
    if (!container || name.rfind('.') != kStampLength) {
        return std::nullopt;
    }
    // The library's one time parser checks the calendar.
    std::string text;
    // Turns "20240307-130000" into "2024-03-07 13:00:00", the form the index uses too.
    text.append(name.substr(0, 4)).append("-").append(name.substr(4, 2)).append("-");
    text.append(name.substr(6, 2)).append(" ").append(name.substr(9, 2)).append(":");
    text.append(name.substr(11, 2)).append(":").append(name.substr(13, 2));
    const auto start = ParseTimeText(text.c_str());
    if (!start) {
        return std::nullopt;
    }
    return SegmentName{*start, *container};
}

}  // namespace vidrexsdk
