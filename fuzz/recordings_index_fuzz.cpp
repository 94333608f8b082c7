// A recordings folder's index file: any text gives entries and problems and
// never a crash; every entry names a plain file of the folder (never a path
// out of it) once, at a time of the index's form.
#include <set>

#include "fuzz_check.h"
#include "recordings/recordings_index.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const vidrexsdk::RecordingsIndex index = vidrexsdk::ParseRecordingsIndex(text);
    std::set<std::string> names;
    for (const vidrexsdk::IndexEntry& entry : index.entries) {
        FUZZ_CHECK(vidrexsdk::IsPlainSegmentFileName(entry.fileName));
        FUZZ_CHECK(entry.fileName.find('/') == std::string::npos);
        FUZZ_CHECK(entry.fileName.find('\\') == std::string::npos);
        FUZZ_CHECK(entry.fileName != ".." && entry.fileName != ".");
        FUZZ_CHECK(entry.fileName.size() <= vidrexsdk::kMaxIndexLineLength);
        FUZZ_CHECK(names.insert(entry.fileName).second);
        FUZZ_CHECK(text.find(entry.fileName) != std::string_view::npos);
    }
    for (const std::string& problem : index.problems) {
        FUZZ_CHECK(problem.rfind("line ", 0) == 0);
    }
    return 0;
}
