// A test fixture for a channel with a live source, on every platform: a
// Vidrex logged in to kCamera, whose channel 1 plays the given source
// (channel 2: the test pattern), painting into a window of its own, with
// what reaches the audio device captured.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "audio_test_support.h"
#include "vidrexsdk/stream_counters.h"
#include "vidrexsdk_test_support.h"

namespace vidrexsdk_test {

class LiveChannelTest : public ::testing::Test {
  protected:
    static constexpr int kWindowWidth = 320;
    static constexpr int kWindowHeight = 180;

    // Writes the device file with `live` (a "live" object) as channel 1's
    // source, logs in, gives the window, sets the audio on or off and opens
    // `channel`; fails the test when any step does.
    void PlayLive(const std::string& live, bool audioOn = true, LONG channel = 1);

    Vidrex& V() { return *device_->vidrex.get(); }
    RecordingListener& Listener() { return device_->listener; }
    VidrexStreamCounters Counters();
    // The errors so far, one "code: text" line each, for failure messages.
    std::string ErrorLines();
    // Waits for about 1.5 s of the source's AAC sound, closes the stream
    // (so the device is let go with all it was given) and checks that a tone
    // of `hertz` reached the device.
    void ExpectToneReachedTheDevice(double hertz);

    DeviceCapture capture_;  // first: set up before any device opens
    TestWindow window_{kWindowWidth, kWindowHeight};
    std::optional<ScopedDeviceFile> file_;
    std::optional<Connected> device_;  // last: goes first
};

}  // namespace vidrexsdk_test
