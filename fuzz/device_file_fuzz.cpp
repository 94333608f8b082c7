// The video library's device file parser: any text gives devices or a
// problem, never both, and nothing is thrown; what it accepts keeps its
// promises (merged, sorted, non-empty recordings; one entry per channel; live
// sources that pass their rules; a recordings folder or recordings, never
// both).
#include "devices/device_catalog.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const vidrexsdk::DeviceFileContents contents = vidrexsdk::ParseDeviceFile(text);
    FUZZ_CHECK(contents.problem.empty() || contents.devices.empty());
    for (const auto& device : contents.devices) {
        FUZZ_CHECK(device != nullptr);
        for (std::size_t c = 0; c < device->channels.size(); ++c) {
            const auto& channel = device->channels[c];
            FUZZ_CHECK(device->FindChannel(channel.number) == &channel);
            // A channel plays the test pattern's stretches or a folder's.
            FUZZ_CHECK(channel.recordingsFolder.empty() || channel.recordings.empty());
            FUZZ_CHECK(channel.recordingsFolder.find('\0') == std::string::npos);
            if (channel.live) {
                const auto& live = *channel.live;
                FUZZ_CHECK(live.kind == vidrexsdk::LiveSource::Kind::kCamera
                               ? vidrexsdk::CameraAddressProblem(live.address).empty()
                               : vidrexsdk::FilePathProblem(live.address).empty());
                FUZZ_CHECK(live.timeoutMs >= vidrexsdk::kMinTimeoutMs &&
                           live.timeoutMs <= vidrexsdk::kMaxTimeoutMs);
            }
            vidrexsdk::Millis previousEnd = 0;
            for (std::size_t r = 0; r < channel.recordings.size(); ++r) {
                const auto& range = channel.recordings[r];
                FUZZ_CHECK(range.start < range.end);
                FUZZ_CHECK(r == 0 || previousEnd < range.start);
                previousEnd = range.end;
                FUZZ_CHECK(channel.RecordingAt(range.start).has_value());
                FUZZ_CHECK(!channel.RecordingAt(range.end).has_value() ||
                           channel.RecordingAt(range.end)->start == range.end);
                FUZZ_CHECK(channel.RecordingCovering(range.start, range.end).has_value());
            }
        }
    }
    return 0;
}
