/*
 * Feeds a media file's audio track to a sink at the track's own pace, then reads back the raw
 * samples the device received and measures the tone in them. A DeviceCapture has to exist before
 * the sink opens the device, because its constructor settles where the device's output goes.
 * Samples() gives interleaved samples, which both measuring functions reduce to the left channel.
 * Loudness is judged in whole 10 ms blocks, pitch from the distance between rising zero crossings.
 */
#include "audio_test_support.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "hostkit/portable_runtime.h"

namespace vidrexsdk_test {
namespace {

using vidrexsdk::kOutputChannels;
using vidrexsdk::kOutputRate;
using vidrexsdk::Sample;

struct InputCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

// What is left in the device's queue when the file ends plays out before
// the track ends, as it would while a live stream goes on.
constexpr std::chrono::milliseconds kPlayOut{250};

// 10 ms blocks; a block is loud when its peak is above the floor (AAC's
// noise and the dither of a conversion stay far below it; a muted or empty
// output is exactly zero).
constexpr std::size_t kBlockFrames = kOutputRate / 100;
constexpr int kNoiseFloor = 300;

std::vector<int> LeftChannel(const std::vector<Sample>& samples) {
    std::vector<int> left;
    left.reserve(samples.size() / kOutputChannels);
    // The bound drops an incomplete frame at the end, as a file cut in the middle of a write can
    // have.
    for (std::size_t i = 0; i + kOutputChannels <= samples.size(); i += kOutputChannels) {
        left.push_back(samples[i]);
    }
    return left;
}

// One sample above the floor makes the whole block loud. The last block may be shorter than the
// others, and a block past the end is silent because its loop never starts.
bool LoudBlock(const std::vector<int>& left, std::size_t block) {
    const std::size_t end = std::min(left.size(), (block + 1) * kBlockFrames);
    for (std::size_t i = block * kBlockFrames; i < end; ++i) {
        if (std::abs(left[i]) > kNoiseFloor) {
            return true;
        }
    }
    return false;
}

// Peak and pitch come from exactly [begin, end), but loudness is counted in whole blocks aligned
// to the start of `left`. With 480-frame blocks, begin 700 and end 1000 touch blocks 1 and 2, so
// loudFrames can reach 960.
ToneMeasure Measure(const std::vector<int>& left, std::size_t begin, std::size_t end) {
    ToneMeasure measure;
    std::vector<double> crossings;
    for (std::size_t i = begin; i < end; ++i) {
        measure.peak = std::max(measure.peak, std::abs(left[i]));
        // Testing i > begin keeps the look back inside the range. A sample of exactly zero counts
        // as risen, so a crossing through zero is counted once.
        if (i > begin && left[i - 1] < 0 && left[i] >= 0) {
            const double a = left[i - 1];
            const double b = left[i];
            // Interpolates where the line between the two samples meets zero: -100 at index 9 and
            // 300 at index 10 give 9 + 100/400 = 9.25. Since a < 0 <= b, the divisor is never
            // zero.
            crossings.push_back(static_cast<double>(i - 1) + (-a) / (b - a));
        }
    }
    for (std::size_t block = begin / kBlockFrames; block * kBlockFrames < end; ++block) {
        if (LoudBlock(left, block)) {
            measure.loudFrames += kBlockFrames;
        }
    }
    std::vector<double> periods;
    for (std::size_t i = 1; i < crossings.size(); ++i) {
        periods.push_back(crossings[i] - crossings[i - 1]);
    }
    // Fewer than two crossings give no period, and hertz stays 0. The median keeps a few odd
    // periods, from a click or a gap, from shifting the result; at 48000 samples a second a median
    // of 120 gives 400 Hz.
    if (!periods.empty()) {
        std::nth_element(periods.begin(),
                         periods.begin() + static_cast<std::ptrdiff_t>(periods.size() / 2),
                         periods.end());
        measure.hertz = kOutputRate / periods[periods.size() / 2];
    }
    return measure;
}

}  // namespace

std::filesystem::path GeneratedMedia(const char* name) {
    return std::filesystem::path(MC_TEST_MEDIA_DIR) / name;
}

bool PlayAudioTrack(const std::filesystem::path& path, vidrexsdk::AudioSink& sink,
                    const vidrexsdk::AudioControls& controls,
                    const std::function<void(double)>& atSecond, std::string* problem) {
    AVFormatContext* opened = nullptr;
    if (avformat_open_input(&opened, path.string().c_str(), nullptr, nullptr) < 0) {
        ADD_FAILURE() << "cannot open " << path;
        return false;
    }
    const std::unique_ptr<AVFormatContext, InputCloser> input(opened);
    if (avformat_find_stream_info(input.get(), nullptr) < 0) {
        ADD_FAILURE() << "no stream information in " << path;
        return false;
    }
    const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) {
        ADD_FAILURE() << "no audio track in " << path;
        return false;
    }
    const AVStream& stream = *input->streams[index];
    std::string refusal;
    // A refusal is no test failure here, since a test may expect it; the caller learns of it from
    // the result and the optional text.
    if (!sink.Open(*stream.codecpar, stream.time_base, refusal)) {
        if (problem != nullptr) {
            *problem = refusal;
        }
        return false;
    }
    const std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    const auto start = std::chrono::steady_clock::now();
    double seconds = 0;
    bool wasOn = false;
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        if (packet->stream_index == index) {
            // A packet without a timestamp keeps the time of the one before it, so it goes out at
            // once.
            if (packet->pts != AV_NOPTS_VALUE) {
                seconds = static_cast<double>(packet->pts) * av_q2d(stream.time_base);
            }
            // Each deadline counts from the common start, so time spent in the sink or the
            // callback does not add up from packet to packet.
            std::this_thread::sleep_until(start + std::chrono::duration<double>(seconds));
            // Runs before the switch is read, so a callback that turns the audio on or off affects
            // this same packet.
            if (atSecond) {
                atSecond(seconds);
            }
            const bool on = controls.on.load();
            // Packets met while the audio is off are dropped but still waited for, so sound
            // resumes at the current position and not where it stopped. Flush runs only on the
            // change from on to off.
            if (on) {
                sink.Push(*packet);
            } else if (wasOn) {
                sink.Flush();
            }
            wasOn = on;
        }
        av_packet_unref(packet.get());
    }
    std::this_thread::sleep_for(kPlayOut);
    sink.Close();
    return true;
}

#if defined(_WIN32)
DeviceCapture::DeviceCapture() {
    // scripts/wine-run names a fresh file per program, which Wine's sound
    // driver writes to (a Linux path: Wine's drive Z: is the root).
    const char* file = std::getenv("MC_WINE_AUDIO_FILE");
    if (file == nullptr || *file == '\0') {
        ADD_FAILURE() << "MC_WINE_AUDIO_FILE is not set: run the tests through scripts/wine-run";
        return;
    }
    file_ = std::filesystem::path(std::string("Z:") + file);
    std::error_code ignored;
    // Removes an earlier run's output, which Samples() would otherwise take for this one's. The
    // error code overload keeps a failed removal from throwing.
    std::filesystem::remove(file_, ignored);
}

DeviceCapture::~DeviceCapture() = default;
#else
// dir_ is declared before file_ in the class, so the folder exists by the time this path is built
// from it; the member order matters.
DeviceCapture::DeviceCapture() : file_(dir_.Path() / "device.raw") {
    // Read when SDL's audio starts, which is at the device's opening.
    hostkit::SetEnvironment("SDL_AUDIODRIVER", "disk");
    hostkit::SetEnvironment("SDL_DISKAUDIOFILE", file_.string());
}

// Clears the variables so that audio started later in this process is not sent to the disk driver
// by them.
DeviceCapture::~DeviceCapture() {
    hostkit::UnsetEnvironment("SDL_DISKAUDIOFILE");
    hostkit::UnsetEnvironment("SDL_AUDIODRIVER");
}
#endif

// A file that exists but is empty gives an empty vector, not nullopt. Close the device first, or
// samples still on their way are missing.
std::optional<std::vector<Sample>> DeviceCapture::Samples() const {
    std::ifstream in(file_, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The division rounds down, so a stray byte after the last whole sample is left out.
    std::vector<Sample> samples(bytes.size() / sizeof(Sample));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(Sample));
    return samples;
}

ToneMeasure MeasureTone(const std::vector<Sample>& samples) {
    const std::vector<int> left = LeftChannel(samples);
    return Measure(left, 0, left.size());
}

// Silence between the first and last loud block stays in the measured part; only the silence
// around it is cut off.
ToneMeasure MeasureLoudPart(const std::vector<Sample>& samples, double first, double last) {
    const std::vector<int> left = LeftChannel(samples);
    // Rounds up so that a short last block is looked at too: 1000 frames in blocks of 480 make 3.
    const std::size_t blocks = (left.size() + kBlockFrames - 1) / kBlockFrames;
    // These starting values cross over, so a recording with no loud block, or no samples, reaches
    // the early return with a zero measure.
    std::size_t firstLoud = blocks;
    std::size_t lastLoud = 0;
    for (std::size_t block = 0; block < blocks; ++block) {
        if (LoudBlock(left, block)) {
            firstLoud = std::min(firstLoud, block);
            lastLoud = block + 1;
        }
    }
    if (firstLoud >= lastLoud) {
        return {};
    }
    const std::size_t begin = firstLoud * kBlockFrames;
    const std::size_t end = std::min(left.size(), lastLoud * kBlockFrames);
    const auto at = [&](double fraction) {
        // For a loud part from 960 to 5760, a fraction of 0.5 gives 960 + 2400 = 3360.
        return begin + static_cast<std::size_t>(fraction * static_cast<double>(end - begin));
    };
    return Measure(left, at(first), at(last));
}

}  // namespace vidrexsdk_test
