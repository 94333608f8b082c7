/*
 * Takes a live channel from login to the tone measured at the audio device. PlayLive has to run
 * first, since the other helpers use the device it creates. A failed ASSERT in these helpers
 * leaves only the helper, so the calling test goes on.
 */
#include "live_channel_fixture.h"

namespace vidrexsdk_test {

using vidrexsdk::kOk;

void LiveChannelTest::PlayLive(const std::string& live, bool audioOn, LONG channel) {
    // The device file has to be in place before Connected logs in.
    file_.emplace(DevicesWithLive(live));
    device_.emplace();
    ASSERT_TRUE(device_->vidrex);
    ASSERT_EQ(V().SetDisplayWindow(window_.Handle()), kOk);
    ASSERT_EQ(V().SetAudioStream(audioOn ? TRUE : FALSE), kOk);
    LONG out = 0;
    ASSERT_EQ(V().OpenLive(channel, out, 1, nullptr), kOk);
}

VidrexStreamCounters LiveChannelTest::Counters() {
    VidrexStreamCounters counters{};
    EXPECT_EQ(VidrexGetStreamCounters(device_->vidrex.get(), &counters), kOk);
    return counters;
}

std::string LiveChannelTest::ErrorLines() {
    std::string lines;
    for (const Event& e : Listener().EventsOf(Event::kError)) {
        lines += std::to_string(e.first) + ": " + e.text + "\n";
    }
    return lines;
}

void LiveChannelTest::ExpectToneReachedTheDevice(double hertz) {
    // 1024-sample AAC packets at 48 kHz: about 47 a second.
    ASSERT_TRUE(WaitUntil([&] { return Counters().audioPackets >= 70; })) << ErrorLines();
    V().Close();
    const auto samples = capture_.Samples();
    ASSERT_TRUE(samples) << "the audio device was never opened\n" << ErrorLines();
    const ToneMeasure tone = MeasureTone(*samples);
    // The tone may be off by 1 %, so 440 Hz passes within 4.4 Hz; at least 0.8 s of it must be
    // loud.
    EXPECT_NEAR(tone.hertz, hertz, hertz / 100);
    EXPECT_GE(tone.loudFrames, vidrexsdk::kOutputRate * 8 / 10) << "of about 1.5 s of sound";
}

}  // namespace vidrexsdk_test
