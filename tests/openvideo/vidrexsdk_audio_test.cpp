// The received audio: a stream's AAC and G.711 tracks reach the audio device
// at their own frequency; the receive level and mute act on what reaches it;
// with the audio off no device opens; a track the library does not play is
// refused, and a system without a device is reported once, without stopping
// the stream.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "audio/audio_sink.h"
#include "audio/sample_fifo.h"
#include "audio_test_support.h"
#include "hostkit/portable_runtime.h"
#include "vidrexsdk/vidrexsdk.h"

namespace vidrexsdk_test {
namespace {

using namespace vidrexsdk;

// A stream's audio as a Vidrex sets it up: shared controls whose problems are
// kept here, and the sink that reads them.
class AudioRig {
  public:
    AudioRig() : controls_(std::make_shared<AudioControls>()) {
        controls_->problems = AudioProblemReport{&AudioRig::Keep, this};
        sink_ = CreateAudioSink(controls_);
    }

    AudioControls& Controls() { return *controls_; }
    // Plays the test media file `name` to the end (a test failure when the
    // sink refuses it).
    void Play(const char* name, const std::function<void(double)>& atSecond = {}) {
        std::string refusal;
        EXPECT_TRUE(PlayAudioTrack(GeneratedMedia(name), *sink_, *controls_, atSecond, &refusal))
            << refusal;
    }
    AudioSink& Sink() { return *sink_; }
    std::vector<std::pair<LONG, std::string>> Problems() const {
        const std::lock_guard lock(mutex_);
        return problems_;
    }

  private:
    static void Keep(void* context, LONG code, const std::string& description) {
        auto* self = static_cast<AudioRig*>(context);
        const std::lock_guard lock(self->mutex_);
        self->problems_.emplace_back(code, description);
    }

    mutable std::mutex mutex_;
    std::vector<std::pair<LONG, std::string>> problems_;
    std::shared_ptr<AudioControls> controls_;
    std::unique_ptr<AudioSink> sink_;  // last: stops before the rest goes
};

constexpr const char* kAacTone = "tone_aac_1000hz.mka";
constexpr const char* kMuLawTone = "tone_mulaw_600hz.mka";
// One second of tone; the output's start-up and the end of the track may
// each cost a little of it.
constexpr std::size_t kMostOfTheTone = kOutputRate * 8 / 10;
// The lavfi sine is an eighth of full scale; spread over two channels it
// peaks near 2900.
constexpr int kAudiblePeak = 2000;

struct ToneCase {
    const char* name;
    const char* file;
    double hertz;
};
void PrintTo(const ToneCase& row, std::ostream* out) {
    *out << row.file;
}

class VidrexSdkAudioTone : public ::testing::TestWithParam<ToneCase> {};

TEST_P(VidrexSdkAudioTone, ReachesTheDeviceAtItsFrequency) {
    DeviceCapture capture;
    {
        AudioRig audio;
        audio.Controls().on = true;
        audio.Play(GetParam().file);
        EXPECT_TRUE(audio.Problems().empty());
    }
    const auto samples = capture.Samples();
    ASSERT_TRUE(samples) << "the device was never opened";
    const ToneMeasure tone = MeasureTone(*samples);
    EXPECT_NEAR(tone.hertz, GetParam().hertz, GetParam().hertz * 0.01);
    EXPECT_GE(tone.loudFrames, kMostOfTheTone);
    EXPECT_GE(tone.peak, kAudiblePeak);
}

INSTANTIATE_TEST_SUITE_P(AacAndG711, VidrexSdkAudioTone,
                         ::testing::Values(ToneCase{"Aac", kAacTone, 1000},
                                           ToneCase{"MuLaw", kMuLawTone, 600},
                                           ToneCase{"ALaw", "tone_alaw_800hz.mka", 800}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(VidrexSdkAudio, MutedReachesTheDeviceAsSilence) {
    DeviceCapture capture;
    {
        AudioRig audio;
        audio.Controls().receiveMuted = true;
        audio.Controls().on = true;
        audio.Play(kAacTone);
    }
    const auto samples = capture.Samples();
    ASSERT_TRUE(samples) << "a muted stream still holds the device";
    EXPECT_GE(samples->size() / kOutputChannels, kMostOfTheTone);
    EXPECT_EQ(MeasureTone(*samples).peak, 0);
}

TEST(VidrexSdkAudio, HalfTheLevelHalvesTheAmplitudeFromThatMoment) {
    DeviceCapture capture;
    {
        AudioRig audio;
        audio.Controls().on = true;
        audio.Play(kAacTone, [&](double second) {
            if (second >= 0.5) {
                audio.Controls().receiveLevel = 50;
            }
        });
    }
    const auto samples = capture.Samples();
    ASSERT_TRUE(samples);
    const ToneMeasure full = MeasureLoudPart(*samples, 0.05, 0.3);
    const ToneMeasure half = MeasureLoudPart(*samples, 0.7, 0.95);
    ASSERT_GT(full.peak, kAudiblePeak);
    EXPECT_NEAR(static_cast<double>(half.peak) / full.peak, 0.5, 0.03)
        << "full " << full.peak << ", half " << half.peak;
    EXPECT_NEAR(half.hertz, 1000, 10);
}

TEST(VidrexSdkAudio, OffOpensNoDevice) {
    DeviceCapture capture;
    {
        AudioRig audio;
        audio.Play(kAacTone);
        EXPECT_TRUE(audio.Problems().empty());
    }
    EXPECT_FALSE(capture.Samples()) << "audio that is off opened the device";
}

TEST(VidrexSdkAudio, TurnedOnMidStreamPlaysTheRestCleanly) {
    DeviceCapture capture;
    {
        AudioRig audio;
        audio.Play(kMuLawTone, [&](double second) {
            if (second >= 0.4) {
                audio.Controls().on = true;
            }
        });
    }
    const auto samples = capture.Samples();
    ASSERT_TRUE(samples);
    const ToneMeasure tone = MeasureTone(*samples);
    EXPECT_NEAR(tone.hertz, 600, 6);
    // The last 0.6 s of the second, give or take the start-up.
    EXPECT_GE(tone.loudFrames, kOutputRate * 4 / 10);
    EXPECT_LE(tone.loudFrames, kOutputRate * 7 / 10);
}

TEST(VidrexSdkAudio, TurnedOffMidStreamFallsSilentAndLetsTheDeviceGo) {
    DeviceCapture capture;
    {
        AudioRig audio;
        audio.Controls().on = true;
        audio.Play(kMuLawTone, [&](double second) {
            if (second >= 0.5) {
                audio.Controls().on = false;
            }
        });
    }
    const auto samples = capture.Samples();
    ASSERT_TRUE(samples);
    const ToneMeasure tone = MeasureTone(*samples);
    EXPECT_GE(tone.loudFrames, kOutputRate * 3 / 10);
    EXPECT_LE(tone.loudFrames, kOutputRate * 6 / 10);
#if !defined(_WIN32)
    // The device was let go at the switch, not at the end of the track.
    // (Under Wine the capture says nothing of when: its device takes
    // samples as fast as they come and fills the waits with silence.)
    EXPECT_LE(samples->size() / kOutputChannels, kOutputRate * 8 / 10);
#endif
}

TEST(VidrexSdkAudio, ATrackTheLibraryDoesNotPlayIsRefusedAndOpensNoDevice) {
    DeviceCapture capture;
    std::string refusal;
    {
        AudioRig audio;
        audio.Controls().on = true;
        EXPECT_FALSE(PlayAudioTrack(GeneratedMedia("tone_mp2_700hz.mka"), audio.Sink(),
                                    audio.Controls(), {}, &refusal));
        EXPECT_TRUE(audio.Problems().empty());
    }
    EXPECT_NE(refusal.find("mp2"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("AAC"), std::string::npos) << refusal;
    EXPECT_FALSE(capture.Samples());
}

#if !defined(_WIN32)
TEST(VidrexSdkAudio, ASystemWithoutAnAudioDeviceIsReportedOnceAndTheStreamGoesOn) {
    hostkit::SetEnvironment("SDL_AUDIODRIVER", "no-such-driver");
    AudioRig audio;
    audio.Controls().on = true;
    audio.Play(kAacTone);
    hostkit::UnsetEnvironment("SDL_AUDIODRIVER");
    const auto reported = audio.Problems();
    ASSERT_EQ(reported.size(), 1U);
    EXPECT_EQ(reported[0].first, kAudioDeviceUnavailable);
    EXPECT_FALSE(reported[0].second.empty());
}
#endif

// The queue between the stream and the device, with a capacity of 6
// samples that plays once 3 are held.
TEST(VidrexSdkAudioQueue, KeepsTheNewestSamplesAndWaitsToBePrimedAfterRunningDry) {
    SampleFifo fifo(6, 3);
    const auto write = [&](std::vector<Sample> samples) {
        fifo.Write(samples.data(), samples.size());
    };
    const auto read = [&](std::size_t count) {
        std::vector<Sample> out(count, Sample{-1});
        fifo.Read(out.data(), count);
        return out;
    };
    using Samples = std::vector<Sample>;

    write({1, 2});
    EXPECT_EQ(read(2), (Samples{0, 0})) << "played before it was primed";
    write({3});
    EXPECT_EQ(read(2), (Samples{1, 2}));
    EXPECT_EQ(read(2), (Samples{3, 0})) << "the rest, then silence";
    write({4, 5});
    EXPECT_EQ(read(1), (Samples{0})) << "played again before it was primed";
    // Past the end of the ring, and past its capacity: the oldest go.
    write({6, 7, 8, 9, 10, 11});
    EXPECT_EQ(fifo.Held(), 6U);
    EXPECT_EQ(read(6), (Samples{6, 7, 8, 9, 10, 11}));
    write({20, 21, 22, 23, 24, 25, 26, 27});
    EXPECT_EQ(read(7), (Samples{22, 23, 24, 25, 26, 27, 0})) << "an oversized burst keeps its end";
    write({30, 31, 32});
    fifo.Clear();
    EXPECT_EQ(read(1), (Samples{0}));
}

}  // namespace
}  // namespace vidrexsdk_test
