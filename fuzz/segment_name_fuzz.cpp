// Segment file names: any bytes are a segment name or not, never a crash; an
// accepted name is a real time whose own name comes back the same, and it
// is a name the index file would accept.
#include <cstdio>

#include "fuzz_check.h"
#include "recordings/recordings_index.h"
#include "recordings/segment_name.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view name(reinterpret_cast<const char*>(data), size);
    const auto parsed = vidrexsdk::ParseSegmentName(name);
    if (!parsed) {
        return 0;
    }
    FUZZ_CHECK(parsed->start % vidrexsdk::kMillisPerSecond == 0);
    FUZZ_CHECK(vidrexsdk::ContainerOfName(name) == parsed->container);
    FUZZ_CHECK(vidrexsdk::IsPlainSegmentFileName(name));
    // The stamp written back from the time is the name's own.
    const std::string text = vidrexsdk::FormatTimeText(parsed->start);
    const std::string stamp = text.substr(0, 4) + text.substr(5, 2) + text.substr(8, 2) + "-" +
                              text.substr(11, 2) + text.substr(14, 2) + text.substr(17, 2);
    FUZZ_CHECK(name.substr(0, 15) == stamp);
    return 0;
}
