// What the clip export tests share: a clean recorder, an exporter made
// through the flat functions with recording host callbacks, and the sink
// named "S" in the recorded lines.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include <mediacontrol/mediacontrol.h>
#include "fakes/fake_sdk.h"
#include "fakes/recorder.h"
#include "support/drive_c.h"

namespace export_test {

// The lines the exporter's video object receives when the sink is
// registered, and again, unchanged, when it is released.
inline const std::vector<std::string> kRegistration = {
    "Op44(S)",       "Op68(null)",  "Op69(null)",  "Op302(S)",    "SetExportListener(S)",
    "Op304(null,1)", "Op303(null)", "Op362(null)", "Op366(null)",
};

inline std::vector<std::string> Concat(std::vector<std::string> a,
                                       const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Host callbacks that record what reaches them, as "error(7,desc)" lines and
// the text pointers they were given.
struct HostLog {
    std::mutex mutex;
    std::vector<std::string> lines;
    std::vector<const char*> texts;

    void Add(std::string line, const char* text) {
        std::lock_guard lock(mutex);
        lines.push_back(std::move(line));
        texts.push_back(text);
    }
    static HostLog& Get() {
        static HostLog log;
        return log;
    }
};

inline void MEDIACONTROL_CALLBACK OnHostError(int32_t error, const char* description) {
    HostLog::Get().Add("error(" + std::to_string(error) + "," + description + ")", description);
}
inline void MEDIACONTROL_CALLBACK OnHostDevice(int32_t channel, int32_t status) {
    HostLog::Get().Add("device(" + std::to_string(channel) + "," + std::to_string(status) + ")",
                       nullptr);
}
inline void MEDIACONTROL_CALLBACK OnHostDownload(int32_t status, const char* fileName) {
    HostLog::Get().Add("download(" + std::to_string(status) + "," + fileName + ")", fileName);
}

class ExportTest : public ::testing::Test {
  protected:
    // The log goes to a folder of the test's own.
    test_support::ScopedDriveC drive_;

    void SetUp() override {
        fakes::Recorder::Get().Reset();
        std::lock_guard lock(HostLog::Get().mutex);
        HostLog::Get().lines.clear();
        HostLog::Get().texts.clear();
    }
    void TearDown() override { MediaExportDispose(); }

    // Makes the exporter; its video object is vidrex#1 and its sink "S".
    static void Initialize() {
        MediaExportInitialize(OnHostError, OnHostDevice, OnHostDownload);
        NameSink(1);
    }
    static void NameSink(int vidrex) {
        fakes::Recorder::Get().Alias(fakes::ListenerOf(vidrex), "S");
    }
    static std::vector<std::string> Lines(int vidrex = 1) {
        return fakes::Recorder::Get().Lines(fakes::Kind::Vidrex, vidrex);
    }
    // The lines after the registration that Initialize caused.
    static std::vector<std::string> LinesAfterRegistration() {
        std::vector<std::string> lines = Lines();
        const auto skip = std::min(lines.size(), kRegistration.size());
        lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(skip));
        return lines;
    }
};

}  // namespace export_test
