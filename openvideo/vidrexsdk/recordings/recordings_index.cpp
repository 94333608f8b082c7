/*
 * Parses the index text line by line into entries and problems, without touching the filesystem.
 * Each line is trimmed, then its start time, the blank after it and the file name are checked in
 * turn; the first failure records a problem and moves on to the next line. Names already accepted
 * are remembered, so the first listing of a file wins.
 */
#include "recordings/recordings_index.h"

#include <optional>
#include <set>

#include "recordings/segment_name.h"

namespace vidrexsdk {
namespace {

constexpr std::size_t kTimeTextLength = 19;

// Appended piece by piece: GCC 12 at -O3 warns of an overlapping copy in
// "\"" + std::string(...) (a false -Wrestrict).
std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    quoted += text;
    quoted += '"';
    return quoted;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// "YYYY-MM-DD HH:MM:SS" with an optional ".f", ".ff" or ".fff"; `length`
// receives how many characters it took.
std::optional<Millis> ParseStart(std::string_view line, std::size_t& length) {
    if (line.size() < kTimeTextLength) {
        return std::nullopt;
    }
    const std::string whole(line.substr(0, kTimeTextLength));
    const auto seconds = ParseTimeText(whole.c_str());
    if (!seconds) {
        return std::nullopt;
    }
    length = kTimeTextLength;
    Millis fraction = 0;
    if (length < line.size() && line[length] == '.') {
        // Each digit is worth a tenth of the one before, so ".48" gives 4 * 100 + 8 * 10 = 480 ms,
        // the same as ".480". A fourth digit is refused rather than rounded.
        Millis scale = 100;
        std::size_t digits = 0;
        for (++length; length < line.size() && line[length] >= '0' && line[length] <= '9';
             ++length) {
            if (++digits > 3) {
                return std::nullopt;
            }
            fraction += (line[length] - '0') * scale;
            scale /= 10;
        }
        if (digits == 0) {
            return std::nullopt;
        }
    }
    return *seconds + fraction;
}

}  // namespace

bool IsPlainSegmentFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    for (const char c : name) {
        // The scan joins this name to the folder's path, so separators are refused. The cast keeps
        // UTF-8 bytes from 0x80 up from comparing as negative and being taken for control
        // characters.
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            return false;
        }
    }
    return ContainerOfName(name).has_value();
}

RecordingsIndex ParseRecordingsIndex(std::string_view text) {
    RecordingsIndex index;
    std::set<std::string, std::less<>> seen;
    std::size_t number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Counted before any line is skipped, so reported numbers match what a text editor shows.
        ++number;
        const auto problem = [&](const std::string& what) {
            index.problems.push_back("line " + std::to_string(number) + ": " + what);
        };
        // Measured before trimming, so trailing blanks and comment lines count towards the limit
        // too.
        if (line.size() > kMaxIndexLineLength) {
            problem("longer than " + std::to_string(kMaxIndexLineLength) + " characters");
            continue;
        }
        while (!line.empty() && (IsBlank(line.back()) || line.back() == '\r')) {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        std::size_t taken = 0;
        const auto start = ParseStart(line, taken);
        // The order matters: `taken` is set only when a start was parsed, and the size test must
        // precede the index into `line`.
        if (!start || taken == line.size() || !IsBlank(line[taken])) {
            problem("does not begin with a start time \"YYYY-MM-DD HH:MM:SS[.fff]\" and a blank");
            continue;
        }
        while (taken < line.size() && IsBlank(line[taken])) {
            ++taken;
        }
        const std::string_view name = line.substr(taken);
        if (!IsPlainSegmentFileName(name)) {
            problem(Quoted(name.substr(0, 64)) +
                    " is not the name of an .mp4, .mkv or .ts file in the folder");
            continue;
        }
        // Reached only by valid names, so a rejected line does not block a later good one. The
        // comparison is case-sensitive.
        if (!seen.emplace(name).second) {
            problem(Quoted(name) + " is listed again");
            continue;
        }
        index.entries.push_back(IndexEntry{*start, std::string(name)});
    }
    return index;
}

}  // namespace vidrexsdk
