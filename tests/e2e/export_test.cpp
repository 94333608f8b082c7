// The flat clip export of the real module against the simulated recorder:
// a short range downloads into an MP4 file with rising progress, a long one
// is cancelled part way, and a refused login never opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <mediacontrol/mediacontrol.h>
#include "sim_environment.h"

namespace e2e {
namespace {

// The export callbacks are plain functions: they reach the test through
// this one inbox.
struct Inbox {
    // The callbacks append under this lock and the tests read under it, so a callback may come on
    // another thread while a test is polling.
    std::mutex mutex;
    std::vector<int> downloadStatuses;
    // Pushed in the same locked step as the status, so entry i here belongs to entry i of
    // downloadStatuses.
    std::vector<std::string> downloadFiles;
    std::vector<std::pair<int, std::string>> errors;
    std::vector<int> deviceStatuses;
};
// The export callbacks get no context argument, so they find the running fixture's inbox here. It
// is set before MediaExportInitialize and cleared after MediaExportDispose; a callback outside
// that span would dereference null.
Inbox* inbox = nullptr;

void MEDIACONTROL_CALLBACK OnError(int32_t error, const char* description) {
    std::lock_guard lock(inbox->mutex);
    // A null description is kept as empty text, since building a std::string from a null pointer
    // is undefined.
    inbox->errors.emplace_back(error, description != nullptr ? description : "");
}
void MEDIACONTROL_CALLBACK OnDeviceStatus(int32_t, int32_t status) {
    std::lock_guard lock(inbox->mutex);
    inbox->deviceStatuses.push_back(status);
}
void MEDIACONTROL_CALLBACK OnDownload(int32_t status, const char* fileName) {
    std::lock_guard lock(inbox->mutex);
    inbox->downloadStatuses.push_back(status);
    inbox->downloadFiles.emplace_back(fileName != nullptr ? fileName : "");
}

// A negative status or one from kDownloadDone upwards ends a download; what lies between counts as
// progress. The cancelled status has to fall in the final range too, or the cancel test would wait
// until its deadline.
bool IsFinal(int status) {
    return status < 0 || status >= vidrexsdk::kDownloadDone;
}

class ExportE2E : public ::testing::Test {
  protected:
    void SetUp() override {
        inbox = &inbox_;
        MediaExportInitialize(&OnError, &OnDeviceStatus, &OnDownload);
    }
    void TearDown() override {
        // No callback runs once Dispose has returned.
        MediaExportDispose();
        inbox = nullptr;
    }

    // Takes the password apart from the other device data, so a test can hand in a wrong one and
    // keep the rest right.
    void SetUpDevice(const std::string& password) {
        const SimDevice& device = environment_.Device();
        MediaExportSetupDevice(device.channel, device.type, device.address.c_str(), device.port,
                               device.userName.c_str(), password.c_str());
    }
    // Returns a copy, so the caller checks a list that stands still while the callbacks go on
    // appending.
    std::vector<int> Statuses() {
        std::lock_guard lock(inbox_.mutex);
        return inbox_.downloadStatuses;
    }
    // Polls for a final newest status for up to 120 seconds. False means that no status came or
    // that the last one was still progress.
    bool WaitForFinal() {
        return hostkit::WaitUntil(
            [&] {
                const auto statuses = Statuses();
                return !statuses.empty() && IsFinal(statuses.back());
            },
            std::chrono::seconds(120));
    }

    SimEnvironment environment_;
    Inbox inbox_;
};

TEST_F(ExportE2E, ShortRangeDownloadsIntoAnMp4WithRisingProgress) {
    SetUpDevice(environment_.Device().password);
    // Setup need not have finished logging in when it returns, so the open state is polled before
    // an export is asked for.
    ASSERT_TRUE(hostkit::WaitUntil([] { return MediaExportOpenSuccess(); }));
    const auto file = environment_.File("clip.mp4");
    // Begins a minute into the recording and asks for three seconds: a recording from 12:00:00
    // gives the range 12:01:00 to 12:01:03.
    const long long from = SecondsOf(environment_.Device().recordingStart) + 60;

    MediaExport(TimeText(from).c_str(), TimeText(from + 3).c_str(), 0, 0, file.string().c_str());

    ASSERT_TRUE(WaitForFinal()) << ::testing::PrintToString(Statuses());
    const auto statuses = Statuses();
    EXPECT_EQ(statuses.back(), vidrexsdk::kDownloadDone);
    EXPECT_EQ(statuses.front(), 0);
    // Equal neighbours pass, so a repeated percentage is fine; a step back is not.
    EXPECT_TRUE(std::is_sorted(statuses.begin(), statuses.end()))
        << ::testing::PrintToString(statuses);
    {
        std::lock_guard lock(inbox_.mutex);
        for (const std::string& name : inbox_.downloadFiles) {
            EXPECT_EQ(name, file.string());
        }
    }
    // An ISO media file: its first box is "ftyp".
    std::ifstream in(file, std::ios::binary);
    char head[8] = {};
    ASSERT_TRUE(in.read(head, sizeof head));
    // A box begins with a four-byte size followed by its four-byte type, so the type stands at
    // bytes 4 to 7.
    EXPECT_EQ(std::string(head + 4, 4), "ftyp");

    const auto logged = environment_.Log().Containing(L"[OnMP4DownloadStatus] status[100]");
    ASSERT_EQ(logged.size(), 1U);
    EXPECT_EQ(logged.front().method, L"OnMP4DownloadStatus");
}

TEST_F(ExportE2E, CancelStopsARunningDownloadWithTheCancelledStatus) {
    SetUpDevice(environment_.Device().password);
    ASSERT_TRUE(hostkit::WaitUntil([] { return MediaExportOpenSuccess(); }));
    const auto file = environment_.File("long.mp4");
    const SimDevice& device = environment_.Device();

    // Asks for the whole recording so that the download is still running when the cancel comes; a
    // short clip could be done first.
    MediaExport(device.recordingStart.c_str(), device.recordingEnd.c_str(), 0, 0,
                file.string().c_str());
    // The first status proves that the download has begun, so the cancel below meets a running
    // one.
    ASSERT_TRUE(hostkit::WaitUntil([&] { return !Statuses().empty(); })) << "no progress";
    MediaExportCancel();

    ASSERT_TRUE(WaitForFinal());
    const auto statuses = Statuses();
    EXPECT_EQ(statuses.back(), vidrexsdk::kDownloadCancelled) << ::testing::PrintToString(statuses);
    // Searches the whole list, so a done status followed by the cancelled one would fail as well.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), vidrexsdk::kDownloadDone), 0);
}

TEST_F(ExportE2E, RefusedLoginNeverOpensAndTheErrorCallbackSaysWhy) {
    SetUpDevice(environment_.Device().password + "x");
    ASSERT_TRUE(hostkit::WaitUntil([&] {
        std::lock_guard lock(inbox_.mutex);
        return !inbox_.errors.empty();
    })) << "no error callback";
    // Checked after the error has arrived; before that, false could just mean that the login was
    // still going on.
    EXPECT_FALSE(MediaExportOpenSuccess());
    // This lock ends with the test body, before TearDown calls MediaExportDispose, so a callback
    // waiting for it cannot hold up the teardown.
    std::lock_guard lock(inbox_.mutex);
    EXPECT_EQ(inbox_.errors.front().first, vidrexsdk::kLoginRefused);
    EXPECT_FALSE(inbox_.errors.front().second.empty());
    // The description never carries the password.
    EXPECT_EQ(inbox_.errors.front().second.find(environment_.Device().password), std::string::npos);
}

}  // namespace
}  // namespace e2e
