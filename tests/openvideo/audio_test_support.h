// Helpers of the audio tests: the generated test media, a demux loop that
// feeds a file's audio track to an AudioSink as a live stream would (paced
// at the track's own rate), the samples that reached the audio device, and
// what a tone in them measures.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "audio/audio_format.h"
#include "audio/audio_sink.h"
#include "support/temp_dir.h"

namespace vidrexsdk_test {

// A file the build made into MC_TEST_MEDIA_DIR (tests/openvideo/test_media.cmake).
std::filesystem::path GeneratedMedia(const char* name);

// Feeds the first audio track of `path` to `sink` the way a stream's thread
// does: Open; each packet once the wall clock reaches its timestamp, while
// `controls` has the audio on; a Flush when the audio goes off; Close.
// `atSecond` runs on the calling thread before each packet, with the
// packet's time in seconds. False when the sink refused the track (its
// reason in `problem`), or, with a test failure, when the file cannot be
// read or has no audio.
bool PlayAudioTrack(const std::filesystem::path& path, vidrexsdk::AudioSink& sink,
                    const vidrexsdk::AudioControls& controls,
                    const std::function<void(double)>& atSecond = {},
                    std::string* problem = nullptr);

// The samples that reach the audio device while the object lives, in the
// output format. On Linux: SDL's disk driver writing to a file of a folder
// of its own (set up by the constructor, before the device opens). On
// Windows: the file the Wine session's sound goes to (scripts/wine-env).
class DeviceCapture {
  public:
    DeviceCapture();
    ~DeviceCapture();
    DeviceCapture(const DeviceCapture&) = delete;
    DeviceCapture& operator=(const DeviceCapture&) = delete;

    // Nothing when the device was never opened.
    std::optional<std::vector<vidrexsdk::Sample>> Samples() const;

  private:
    test_support::TempDir dir_;
    std::filesystem::path file_;
};

struct ToneMeasure {
    std::size_t loudFrames = 0;  // frames of the left channel above the noise floor
    int peak = 0;                // largest magnitude of the left channel
    double hertz = 0;            // from the median distance of rising zero crossings
};
// Measures the left channel of interleaved output samples.
ToneMeasure MeasureTone(const std::vector<vidrexsdk::Sample>& samples);
// The same, of frames [first, last) of the loud part only, as fractions of
// it (0.0 to 1.0): the start and the end of a tone whose level changed.
ToneMeasure MeasureLoudPart(const std::vector<vidrexsdk::Sample>& samples, double first,
                            double last);

}  // namespace vidrexsdk_test
