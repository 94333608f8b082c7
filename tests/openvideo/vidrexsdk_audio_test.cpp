// The received audio: a stream's AAC and G.711 tracks reach the audio device
// at their own frequency; the receive level and mute act on what reaches it;
// with the audio off no device opens; a track the library does not play and
// a system without a device are reported, and neither stops the stream.
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "audio/audio_path.h"
#include "audio/sample_fifo.h"
#include "audio_test_support.h"
#include "vidrexsdk/vidrexsdk.h"

namespace vidrexsdk_test {
namespace {

using namespace vidrexsdk;

class ProblemRecorder {
  public:
    AudioProblemReport Report() { return {&ProblemRecorder::Keep, this}; }
    std::vector<std::pair<LONG, std::string>> Problems() const {
        const std::lock_guard lock(mutex_);
        return problems_;
    }

  private:
    static void Keep(void* context, LONG code, const std::string& description) {
        auto* self = static_cast<ProblemRecorder*>(context);
        const std::lock_guard lock(self->mutex_);
        self->problems_.emplace_back(code, description);
    }
    mutable std::mutex mutex_;
    std::vector<std::pair<LONG, std::string>> problems_;
};

constexpr const char* kAacTone = "tone_aac_1000hz.mka";
// One second of tone; the output's start-up and the end of the track may
// each cost a little of it.
constexpr std::size_t kMostOfTheTone = kOutputRate * 8 / 10;
// A full-scale-eighth tone (the lavfi sine) spread over two channels.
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
    ProblemRecorder problems;
    {
        AudioPath audio(problems.Report());
        audio.SetOn(true);
        ASSERT_TRUE(PlayAudioTrack(TestMedia(GetParam().file), audio));
    }
    const auto samples = capture.Samples();
    ASSERT_TRUE(samples) << "the device was never opened";
    const ToneMeasure tone = MeasureTone(*samples);
    EXPECT_NEAR(tone.hertz, GetParam().hertz, GetParam().hertz * 0.01);
    EXPECT_GE(tone.loudFrames, kMostOfTheTone);
    EXPECT_GE(tone.peak, kAudiblePeak);
    EXPECT_TRUE(problems.Problems().empty());
}

INSTANTIATE_TEST_SUITE_P(AacAndG711, VidrexSdkAudioTone,
                         ::testing::Values(ToneCase{"Aac", kAacTone, 1000},
                                           ToneCase{"MuLaw", "tone_mulaw_600hz.mka", 600},
                                           ToneCase{"ALaw", "tone_alaw_800hz.mka", 800}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(VidrexSdkAudio, MutedReachesTheDeviceAsSilence) {
    DeviceCapture capture;
    ProblemRecorder problems;
    {
        AudioPath audio(problems.Report());
        audio.SetMute(true);
        audio.SetOn(true);
        ASSERT_TRUE(PlayAudioTrack(TestMedia(kAacTone), audio));
    }
    const auto samples = capture.Samples();
    ASSERT_TRUE(samples) << "a muted stream still holds the device";
    EXPECT_GE(samples->size() / kOutputChannels, kMostOfTheTone);
    EXPECT_EQ(MeasureTone(*samples).peak, 0);
}

TEST(VidrexSdkAudio, HalfTheLevelHalvesTheAmplitudeFromThatMoment) {
    DeviceCapture capture;
    ProblemRecorder problems;
    {
        AudioPath audio(problems.Report());
        audio.SetOn(true);
        ASSERT_TRUE(PlayAudioTrack(TestMedia(kAacTone), audio, [&](double second) {
            if (second >= 0.5) {
                audio.SetLevel(50);
            }
        }));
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
    ProblemRecorder problems;
    {
        AudioPath audio(problems.Report());
        ASSERT_TRUE(PlayAudioTrack(TestMedia(kAacTone), audio));
    }
    EXPECT_FALSE(capture.Samples()) << "audio that is off opened the device";
    EXPECT_TRUE(problems.Problems().empty());
}

TEST(VidrexSdkAudio, TurnedOnMidStreamPlaysTheRestCleanly) {
    DeviceCapture capture;
    ProblemRecorder problems;
    {
        AudioPath audio(problems.Report());
        ASSERT_TRUE(PlayAudioTrack(TestMedia("tone_mulaw_600hz.mka"), audio, [&](double second) {
            if (second >= 0.4) {
                audio.SetOn(true);
            }
        }));
    }
    const auto samples = capture.Samples();
    ASSERT_TRUE(samples);
    const ToneMeasure tone = MeasureTone(*samples);
    EXPECT_NEAR(tone.hertz, 600, 6);
    // The last 0.6 s of the second, give or take the start-up.
    EXPECT_GE(tone.loudFrames, kOutputRate * 4 / 10);
    EXPECT_LE(tone.loudFrames, kOutputRate * 7 / 10);
}

TEST(VidrexSdkAudio, ATrackTheLibraryDoesNotPlayIsReportedOnceAndOpensNoDevice) {
    DeviceCapture capture;
    ProblemRecorder problems;
    {
        AudioPath audio(problems.Report());
        audio.SetOn(true);
        ASSERT_TRUE(PlayAudioTrack(TestMedia("tone_mp2_700hz.mka"), audio));
    }
    EXPECT_FALSE(capture.Samples());
    const auto reported = problems.Problems();
    ASSERT_EQ(reported.size(), 1U);
    EXPECT_EQ(reported[0].first, kAudioUnsupported);
    EXPECT_NE(reported[0].second.find("mp2"), std::string::npos) << reported[0].second;
}

TEST(VidrexSdkAudio, ATrackThatArrivesWhileOffIsNotReportedUntilTheAudioComesOn) {
    ProblemRecorder problems;
    AudioPath audio(problems.Report());
    ASSERT_TRUE(PlayAudioTrack(TestMedia("tone_mp2_700hz.mka"), audio, [&](double second) {
        if (second >= 0.5) {
            audio.SetOn(true);
        }
    }));
    const auto reported = problems.Problems();
    ASSERT_EQ(reported.size(), 1U);
    EXPECT_EQ(reported[0].first, kAudioUnsupported);
}

#if !defined(_WIN32)
TEST(VidrexSdkAudio, ASystemWithoutAnAudioDeviceIsReportedAndTheStreamGoesOn) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ProblemRecorder problems;
    {
        AudioPath audio(problems.Report());
        audio.SetOn(true);
        ASSERT_TRUE(PlayAudioTrack(TestMedia(kAacTone), audio));
    }
    unsetenv("SDL_AUDIODRIVER");
    const auto reported = problems.Problems();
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
