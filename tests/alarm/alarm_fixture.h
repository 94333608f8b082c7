// What the alarm tests share: a clean recorder and host callbacks that
// record the values and text pointers that reach them.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include <mediacontrol/mediacontrol.h>
#include "fakes/fake_sdk.h"
#include "fakes/recorder.h"
#include "support/drive_c.h"

namespace alarm_test {

struct AlarmSeen {
    std::array<const char*, 5> texts;  // timeDate, ipaddr, messageID, messageText, information
    int32_t channel;
    int32_t alarmType;
};
struct ErrorSeen {
    int32_t errorCode;
    const char* description;
};

struct Host {
    std::mutex mutex;
    std::vector<AlarmSeen> alarms;
    std::vector<ErrorSeen> errors;
    // Runs inside each host callback when set (for example to throw).
    std::function<void()> inside;

    static Host& Get() {
        static Host host;
        return host;
    }
    void Clear() {
        std::lock_guard lock(mutex);
        alarms.clear();
        errors.clear();
        inside = nullptr;
    }
};

inline void MEDIACONTROL_CALLBACK OnHostAlarm(const char* timeDate, const char* ipaddr,
                                              int32_t channel, int32_t alarmType,
                                              const char* messageID, const char* messageText,
                                              const char* information) {
    Host& host = Host::Get();
    {
        std::lock_guard lock(host.mutex);
        host.alarms.push_back(
            {{timeDate, ipaddr, messageID, messageText, information}, channel, alarmType});
    }
    if (host.inside) {
        host.inside();
    }
}

inline void MEDIACONTROL_CALLBACK OnHostAlarmError(int32_t errorCode, const char* description) {
    Host& host = Host::Get();
    {
        std::lock_guard lock(host.mutex);
        host.errors.push_back({errorCode, description});
    }
    if (host.inside) {
        host.inside();
    }
}

class AlarmTest : public ::testing::Test {
  protected:
    // The log goes to a folder of the test's own.
    test_support::ScopedDriveC drive_;

    void SetUp() override {
        fakes::Recorder::Get().Reset();
        Host::Get().Clear();
    }
    void TearDown() override {
        Host::Get().Clear();
        AlarmListenerStop();
    }

    static std::vector<std::string> Lines(int receiver = 1) {
        return fakes::Recorder::Get().Lines(fakes::Kind::AlarmRcv, receiver);
    }
    // Names the listener that receiver `receiver` holds "L" in the lines.
    static void NameListener(int receiver = 1) {
        fakes::Recorder::Get().Alias(fakes::AlarmListenerOf(receiver), "L");
    }
    static bool DeliverSampleAlarm(int receiver = 1) {
        return fakes::DeliverAlarm(receiver, "2024-03-07 13:05:09", "10.0.0.5", 3, 12, "M-1",
                                   "motion", "zone 2");
    }
};

}  // namespace alarm_test
