#include "vidrexsdk_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include <nlohmann/json.hpp>
#include "hostkit/portable_runtime.h"

namespace vidrexsdk_test {
namespace {

// The recordings device's channels name the folders make-recordings made.
std::string StandardDevices() {
    const std::string folder = MC_TEST_RECORDINGS;
    return R"({
  "devices": [
    {"type": 1, "address": "127.0.0.1", "port": 8000,
     "userName": "operator", "password": "camera-test-pw", "utcOffsetSeconds": 3600,
     "channels": [
       {"number": 1, "recordings": [
         {"start": "2024-03-07 13:00:00", "end": "2024-03-07 13:30:00"},
         {"start": "2024-03-07 12:00:00", "end": "2024-03-07 12:10:00"}]},
       {"number": 2}]},
    {"type": 2, "address": "10.0.0.7", "port": 37777,
     "userName": "viewer", "password": "recorder-test-pw", "utcOffsetSeconds": -5400,
     "channels": [
       {"number": 3, "recordings": [
         {"start": "2024-03-07 00:00:00", "end": "2024-03-08 00:00:00"}]}]},
    {"type": 3, "address": "127.0.0.1", "port": 9000,
     "userName": "archivist", "password": "nvr-test-pw",
     "channels": [
       {"number": 21, "recordingsFolder": ")" +
           folder + R"(/h264"},
       {"number": 22, "recordingsFolder": ")" +
           folder + R"(/h265"},
       {"number": 23, "recordingsFolder": ")" +
           folder + R"(/containers"}]}
  ]
})";
}

}  // namespace

ScopedDeviceFile::ScopedDeviceFile() : ScopedDeviceFile(StandardDevices()) {}

std::string SegmentRecorderWithFolder(const std::filesystem::path& folder) {
    const std::u8string path = folder.generic_u8string();
    return R"({"devices": [{"type": 3, "address": "127.0.0.1", "port": 9000,
      "userName": "archivist", "password": "nvr-test-pw",
      "channels": [{"number": 31, "recordingsFolder": ")" +
           std::string(path.begin(), path.end()) + R"("}]}]})";
}

ScopedDeviceFile::ScopedDeviceFile(const std::string& contents) {
    if (const char* previous = std::getenv(vidrexsdk::kDevicesVariable)) {
        hadPrevious_ = true;
        previous_ = previous;
    }
    std::ofstream(Path(), std::ios::binary) << contents;
    hostkit::SetEnvironment(vidrexsdk::kDevicesVariable, Path());
}

ScopedDeviceFile::~ScopedDeviceFile() {
    if (hadPrevious_) {
        hostkit::SetEnvironment(vidrexsdk::kDevicesVariable, previous_);
    } else {
        hostkit::UnsetEnvironment(vidrexsdk::kDevicesVariable);
    }
}

std::string ScopedDeviceFile::Path() const {
    return (dir_.Path() / "devices.json").string();
}

void GiveLogin(Vidrex& vidrex, const DeviceLogin& login) {
    vidrex.SetIPAddress(login.address);
    vidrex.SetDeviceType(login.type);
    vidrex.SetPort(login.port);
    vidrex.SetUserName(login.userName);
    vidrex.SetPassword(login.password);
}

LONG Configure(Vidrex& vidrex, const DeviceLogin& login) {
    GiveLogin(vidrex, login);
    return vidrex.Op40(1);
}

void RecordingListener::SetHook(std::function<void(const Event&)> hook) {
    const std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
}

void RecordingListener::Keep(const Event& event) {
    std::function<void(const Event&)> hook;
    {
        const std::lock_guard lock(mutex_);
        events_.push_back(event);
        hook = hook_;
    }
    arrived_.notify_all();
    if (hook) {
        hook(event);
    }
}

void RecordingListener::OnError(LONG error, const char* description) {
    Keep({Event::kError, error, 0, description != nullptr ? description : "(null)",
          std::this_thread::get_id()});
}

void RecordingListener::OnDevStatus(LONG channel, LONG status) {
    Keep({Event::kDevStatus, channel, status, {}, std::this_thread::get_id()});
}

void RecordingListener::OnPlayStatus(LONG channel, LONG status) {
    Keep({Event::kPlayStatus, channel, status, {}, std::this_thread::get_id()});
}

void RecordingListener::OnMP4DownloadStatus(LONG status, const char* fileName) {
    Keep({Event::kDownloadStatus, status, 0, fileName != nullptr ? fileName : "(null)",
          std::this_thread::get_id()});
}

std::vector<Event> RecordingListener::Events() const {
    const std::lock_guard lock(mutex_);
    return events_;
}

std::vector<Event> RecordingListener::EventsOf(Event::Kind kind) const {
    std::vector<Event> found;
    for (const Event& event : Events()) {
        if (event.kind == kind) {
            found.push_back(event);
        }
    }
    return found;
}

std::size_t RecordingListener::Count() const {
    const std::lock_guard lock(mutex_);
    return events_.size();
}

bool RecordingListener::WaitFor(Event::Kind kind, const std::function<bool(const Event&)>& match,
                                Event* found) const {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, kDeadline, [&] {
        const auto hit = std::ranges::find_if(
            events_, [&](const Event& event) { return event.kind == kind && match(event); });
        if (hit == events_.end()) {
            return false;
        }
        if (found != nullptr) {
            *found = *hit;
        }
        return true;
    });
}

Connected::Connected(const DeviceLogin& login) : vidrex(GetVidrex()) {
    if (!vidrex) {
        ADD_FAILURE() << "GetVidrex gave no object";
        return;
    }
    EXPECT_EQ(Configure(*vidrex.get(), login), vidrexsdk::kOk);
    vidrex->Op44(&listener);
}

Connected::~Connected() {
    vidrex.reset();
}

TestWindow::TestWindow(int width, int height)
    : className_(L"VidrexSdkTestWindow" + std::to_wstring(reinterpret_cast<std::uintptr_t>(this))) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = className_.c_str();
    if (RegisterClassW(&wc) == 0) {
        ADD_FAILURE() << "RegisterClassW failed: " << GetLastError();
        return;
    }
    window_ = CreateWindowExW(0, className_.c_str(), L"", WS_POPUP | WS_VISIBLE, 0, 0, width,
                              height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window_ == nullptr) {
        ADD_FAILURE() << "CreateWindowExW failed: " << GetLastError();
    }
}

TestWindow::~TestWindow() {
    Destroy();
    UnregisterClassW(className_.c_str(), GetModuleHandleW(nullptr));
}

void TestWindow::Destroy() {
    if (window_ != nullptr && IsWindow(window_) != FALSE) {
        DestroyWindow(window_);
    }
}

win32_standin::SurfaceCopy TestWindow::Surface() const {
    win32_standin::SurfaceCopy copy;
    EXPECT_TRUE(win32_standin::CopyWindowSurface(window_, copy));
    return copy;
}

std::string CameraSource(const std::string& address, const std::string& extra) {
    return R"({"rtsp": )" + nlohmann::json(address).dump() + (extra.empty() ? "" : ", " + extra) +
           "}";
}

std::string FileSource(const std::filesystem::path& file) {
    return R"({"file": )" + nlohmann::json(file.string()).dump() + "}";
}

std::string DevicesWithLive(const std::string& live) {
    return std::string(R"({"devices": [{"type": 1, "address": "127.0.0.1", "port": 8000, )") +
           R"("userName": )" + nlohmann::json(kCamera.userName).dump() + R"(, "password": )" +
           nlohmann::json(kCamera.password).dump() + R"(, "channels": [{"number": 1, "live": )" +
           live + R"(}, {"number": 2}]}]})";
}

std::string FrameTimeText(Vidrex& vidrex) {
    SVIDEO_FRAMETIME frameTime{};
    vidrex.GetFrameTime(&frameTime);
    return std::string(frameTime.text, strnlen(frameTime.text, sizeof frameTime.text));
}

LONG FrameTimeOffset(Vidrex& vidrex) {
    SVIDEO_FRAMETIME frameTime{};
    vidrex.GetFrameTime(&frameTime);
    return frameTime.value;
}

long long SecondsBetween(const std::string& a, const std::string& b) {
    const auto parse = [](const std::string& text) -> long long {
        std::tm fields{};
        char rest = 0;
        if (text.size() != 19 ||
            std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &fields.tm_year, &fields.tm_mon,
                        &fields.tm_mday, &fields.tm_hour, &fields.tm_min, &fields.tm_sec,
                        &rest) != 6) {
            ADD_FAILURE() << "not a frame time text: \"" << text << "\"";
            return 0;
        }
        fields.tm_year -= 1900;
        fields.tm_mon -= 1;
        return static_cast<long long>(hostkit::UtcSeconds(fields));
    };
    return parse(b) - parse(a);
}

}  // namespace vidrexsdk_test
