/*
 * Builds a RecordingSet from a folder, probing just the files whose cached result no longer
 * applies. Candidates, each a file name with a start time, come from the index file or else from
 * the directory listing; each is then checked against the folder's cache and probed if needed.
 * Results become segments or problems, and the RecordingSet constructor puts the segments in time
 * order. The cache lasts as long as the process and is guarded by one mutex per folder, with
 * another for the table of folders.
 */
#include "recordings/recordings_folder.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <system_error>
#include <vector>

#include "recordings/recordings_index.h"
#include "recordings/segment_name.h"
#include "recordings/segment_probe.h"
#include "recordings/utf8_path.h"

namespace vidrexsdk {
namespace {

namespace fs = std::filesystem;

struct Stamp {
    std::uintmax_t size = 0;
    fs::file_time_type modified{};
    bool operator==(const Stamp&) const = default;
};

// What one file held when it had this stamp.
struct Probed {
    // The stamp and the start together decide whether this result may be used again. Failed probes
    // are kept too, so a damaged file is not probed again until one of the two changes.
    Stamp stamp;
    Micros start = 0;
    std::optional<RecordedSegment> segment;
    std::string problem;
};

struct FolderCache {
    std::mutex mutex;  // one scan of a folder at a time
    std::map<std::string, Probed> files;
};

// The table's lock is held just for the lookup, so a long scan of one folder does not hold up
// others. Entries are never removed, which keeps the returned reference valid after the lock is
// released. The key is the path as written: two spellings of one folder get separate caches.
FolderCache& CacheOf(const std::string& folder) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<FolderCache>> caches;
    const std::lock_guard lock(mutex);
    auto& cache = caches[folder];
    if (!cache) {
        cache = std::make_unique<FolderCache>();
    }
    return *cache;
}

struct Candidate {
    std::string fileName;
    Micros start = 0;
};

// The index's text, or a problem when it is too large or unreadable.
bool ReadIndex(const fs::path& path, std::string& text, std::string& problem) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    if (error) {
        problem = "cannot be read: " + error.message();
        return false;
    }
    // Checked before reading, so an oversized file is never loaded into memory.
    if (size > kMaxIndexFileSize) {
        problem = "is larger than " + std::to_string(kMaxIndexFileSize >> 20U) + " MiB";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    // Copying an empty file sets the fail bit on `contents`, not on `in`. Testing `in` alone lets
    // an empty index through as empty text.
    if (!in.is_open() || in.bad()) {
        problem = "cannot be read";
        return false;
    }
    text = contents.str();
    return true;
}

std::vector<Candidate> CandidatesOf(const fs::path& folder,
                                    std::vector<RecordingProblem>& problems) {
    std::vector<Candidate> candidates;
    const fs::path indexPath = folder / kRecordingsIndexName;
    std::error_code error;
    // An index replaces the segment names entirely. If it exists but cannot be read, the result is
    // empty; there is no fallback to the listing.
    if (fs::exists(indexPath, error)) {
        std::string text;
        std::string problem;
        if (!ReadIndex(indexPath, text, problem)) {
            problems.push_back(
                {kRecordingsIndexName, std::string(kRecordingsIndexName) + " " + problem});
            return candidates;
        }
        RecordingsIndex index = ParseRecordingsIndex(text);
        for (std::string& line : index.problems) {
            problems.push_back(
                {kRecordingsIndexName, std::string(kRecordingsIndexName) + " " + std::move(line)});
        }
        for (IndexEntry& entry : index.entries) {
            candidates.push_back({std::move(entry.fileName), entry.start * kMicrosPerMilli});
        }
        return candidates;
    }
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = Utf8OfPath(it->path().filename());
        if (const auto parsed = ParseSegmentName(name)) {
            candidates.push_back({name, parsed->start * kMicrosPerMilli});
        }
    }
    // The loop also stops on an error, so this tells a failed listing from a finished one. Names
    // gathered before the failure are dropped, so half a folder is not shown as the whole.
    if (error) {
        problems.push_back({Utf8OfPath(folder), "the recordings folder " + Utf8OfPath(folder) +
                                                    " cannot be listed: " + error.message()});
        candidates.clear();
    }
    // Listing order is the filesystem's; reports come in the names' order.
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.fileName < b.fileName; });
    return candidates;
}

}  // namespace

std::shared_ptr<const RecordingSet> ScanRecordingsFolder(const std::string& folder) {
    const fs::path root = PathFromUtf8(folder);
    FolderCache& cache = CacheOf(folder);
    // Held through the probing as well: a second scan of the same folder waits, then finds the
    // results in the cache.
    const std::lock_guard lock(cache.mutex);

    std::vector<RecordingProblem> problems;
    std::vector<Candidate> candidates = CandidatesOf(root, problems);
    std::vector<RecordedSegment> segments;
    // Collects this scan's results, reused or new, to replace the cache at the end.
    std::map<std::string, Probed> files;
    for (Candidate& candidate : candidates) {
        const fs::path path = root / PathFromUtf8(candidate.fileName);
        std::error_code error;
        Stamp stamp;
        stamp.size = fs::file_size(path, error);
        if (!error) {
            stamp.modified = fs::last_write_time(path, error);
        }
        Probed probed;
        if (error) {
            probed.problem = "cannot be read: " + error.message();
        } else if (auto known = cache.files.find(candidate.fileName);
                   known != cache.files.end() && known->second.stamp == stamp &&
                   known->second.start == candidate.start) {
            probed = known->second;
        } else {
            probed.stamp = stamp;
            probed.start = candidate.start;
            probed.segment = ProbeSegment(Utf8OfPath(path), candidate.start, probed.problem);
            if (probed.segment) {
                probed.segment->fileName = candidate.fileName;
            }
        }
        if (probed.segment) {
            // Copied, not moved, because `probed` goes into the cache below.
            segments.push_back(*probed.segment);
        } else {
            problems.push_back({candidate.fileName, candidate.fileName + " " + probed.problem});
        }
        files[candidate.fileName] = std::move(probed);
    }
    // Files that left the folder are forgotten.
    cache.files = std::move(files);
    return std::make_shared<const RecordingSet>(std::move(segments), std::move(problems));
}

}  // namespace vidrexsdk
