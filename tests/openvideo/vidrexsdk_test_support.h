// Helpers of the simulated video library's tests: a device file for the
// length of a test, a listener that keeps every event with the thread it
// came on, and waiting with a generous deadline.
#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/surface.h"
#include "platform/win32/win32.h"
#include "sdk/owners.h"
#include "sdk/vidrex.h"
#include "support/temp_dir.h"
#include "vidrexsdk/vidrexsdk.h"

#include "hostkit/wait_until.h"

namespace vidrexsdk_test {

inline constexpr std::chrono::seconds kDeadline = hostkit::kGenerousDeadline;

using hostkit::WaitUntil;

// The devices every test uses, written to a file that VIDREX_SIM_DEVICES
// names while the object lives (the previous value comes back afterwards).
//  - kCamera: type 1, 127.0.0.1:8000, channels 1 and 2, UTC+1 (3600 s);
//    channel 1 recorded 12:00:00-12:10:00 and 13:00:00-13:30:00 on
//    2024-03-07, channel 2 nothing.
//  - kRecorder: type 2, 10.0.0.7:37777, channel 3 recorded all of
//    2024-03-07, UTC-01:30 (-5400 s).
//  - kSegmentRecorder: type 3, 127.0.0.1:9000, channels of recorded
//    segments (recorded_media.h): 21 H.264, 22 H.265, 23 other containers.
struct DeviceLogin {
    LONG type;
    const char* address;
    LONG port;
    const char* userName;
    const char* password;
};
inline constexpr DeviceLogin kCamera{1, "127.0.0.1", 8000, "operator", "camera-test-pw"};
inline constexpr DeviceLogin kRecorder{2, "10.0.0.7", 37777, "viewer", "recorder-test-pw"};
inline constexpr DeviceLogin kSegmentRecorder{3, "127.0.0.1", 9000, "archivist", "nvr-test-pw"};
inline constexpr LONG kH264Channel = 21;
inline constexpr LONG kH265Channel = 22;
inline constexpr LONG kContainersChannel = 23;

class ScopedDeviceFile {
  public:
    // Writes the standard devices above.
    ScopedDeviceFile();
    // Writes `contents` as the file, as given.
    explicit ScopedDeviceFile(const std::string& contents);
    ~ScopedDeviceFile();
    ScopedDeviceFile(const ScopedDeviceFile&) = delete;
    ScopedDeviceFile& operator=(const ScopedDeviceFile&) = delete;

    std::string Path() const;
    const test_support::TempDir& Dir() const { return dir_; }

  private:
    test_support::TempDir dir_;
    bool hadPrevious_ = false;
    std::string previous_;
};

// A device file of kSegmentRecorder alone, whose channel kOwnFolderChannel
// reads `folder` (a test's own recordings).
inline constexpr LONG kOwnFolderChannel = 31;
std::string SegmentRecorderWithFolder(const std::filesystem::path& folder);

// Gives the Vidrex the login in the system's order.
void GiveLogin(Vidrex& vidrex, const DeviceLogin& login);
// GiveLogin, then position 40 with 1.
LONG Configure(Vidrex& vidrex, const DeviceLogin& login);

struct Event {
    enum Kind { kError, kDevStatus, kPlayStatus, kDownloadStatus } kind{kError};
    LONG first{};      // error code, channel, or download status
    LONG second{};     // status (0 for errors and downloads)
    std::string text;  // description or file name
    std::thread::id thread;
};

// Keeps every event. A hook runs inside each later event, after it is kept,
// on the library's thread.
class RecordingListener final : public IAppListener {
  public:
    RecordingListener() = default;
    ~RecordingListener() = default;

    void OnError(LONG error, const char* description) override;
    void OnDevStatus(LONG channel, LONG status) override;
    void OnPlayStatus(LONG channel, LONG status) override;
    void OnMP4DownloadStatus(LONG status, const char* fileName) override;

    void SetHook(std::function<void(const Event&)> hook);

    std::vector<Event> Events() const;
    std::vector<Event> EventsOf(Event::Kind kind) const;
    // Waits until an event of `kind` matching `match` has arrived; returns it.
    bool WaitFor(Event::Kind kind, const std::function<bool(const Event&)>& match,
                 Event* found = nullptr) const;
    std::size_t Count() const;

  private:
    void Keep(const Event& event);

    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    std::vector<Event> events_;
    std::function<void(const Event&)> hook_;
};

// A Vidrex logged in to a device, with a listener registered at 44.
struct Connected {
    explicit Connected(const DeviceLogin& login = kCamera);
    ~Connected();

    RecordingListener listener;  // first: outlives the Vidrex
    unique_vidrex vidrex;
};

// A shown, frameless window for the library to paint into (its client area
// is its whole size; on Windows what is painted can be read back), of a
// class of its own.
class TestWindow {
  public:
    TestWindow(int width, int height);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND Handle() const { return window_; }
    win32_standin::SurfaceCopy Surface() const;
    // Destroys the window before the object goes.
    void Destroy();

  private:
    std::wstring className_;
    HWND window_ = nullptr;
};

// The "live" object of a channel in the device file.
std::string CameraSource(const std::string& address, const std::string& extra = "");
std::string FileSource(const std::filesystem::path& file);

// The device file of kCamera whose channel 1 has `live` (a "live" object).
std::string DevicesWithLive(const std::string& live);

// The frame time text of the Vidrex's current frame, and its offset.
std::string FrameTimeText(Vidrex& vidrex);
LONG FrameTimeOffset(Vidrex& vidrex);

// Seconds between two frame time texts (b - a); fails the test on a text
// that is not "YYYY-MM-DD HH:MM:SS".
long long SecondsBetween(const std::string& a, const std::string& b);

}  // namespace vidrexsdk_test
