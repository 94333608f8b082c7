/*
 * Writes a test's device file, makes the top-level window that players are built in, and counts
 * the colours a window shows. The constructor and NameCamera both write the whole of device_ to
 * the same devices.json, so the file follows the member. Failures are reported through EXPECT,
 * which lets the test run on.
 */
#include "sim_environment.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "platform/win32/surface.h"
#include "platform/win32/win32.h"

namespace e2e {
namespace {

constexpr const wchar_t* kHostClass = L"MediaControlE2eHost";

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

SimEnvironment::SimEnvironment() : device_(hostkit::MakeDevice()) {
    device_.recordingsChannel = kRecordingsChannel;
    device_.recordingsFolder = MC_TEST_RECORDINGS "/h264";
    std::string error;
    // Read by the library whenever it looks a device up.
    EXPECT_TRUE(hostkit::WriteDevicesFile(device_, files_.Path() / "devices.json", error)) << error;
}

// Replaces the camera named before, since device_ holds one channel and address.
void SimEnvironment::NameCamera(LONG channel, const std::string& address) {
    device_.cameraChannel = channel;
    device_.cameraAddress = address;
    std::string error;
    EXPECT_TRUE(hostkit::WriteDevicesFile(device_, files_.Path() / "devices.json", error)) << error;
}

HostWindow::HostWindow(int width, int height) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &HostProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kHostClass;
    RegisterClassW(&windowClass);  // already registered by an earlier test: fine
    window_ = CreateWindowExW(0, kHostClass, L"e2e host", WS_POPUP | WS_VISIBLE, 0, 0, width,
                              height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    // ASSERT would not compile here: it returns a value-less statement, which constructors forbid.
    EXPECT_NE(window_, nullptr) << "CreateWindowExW failed, error " << GetLastError();
}

HostWindow::~HostWindow() {
    // The window goes first, because Windows refuses to unregister a class that still has windows.
    if (window_ != nullptr) {
        DestroyWindow(window_);
    }
    UnregisterClassW(kHostClass, GetModuleHandleW(nullptr));
}

// Counts distinct pixel values: a surface filled with one colour gives 1, so a picture needs more.
int DistinctColours(HWND window) {
    win32_standin::SurfaceCopy surface;
    if (!win32_standin::CopyWindowSurface(window, surface)) {
        return 0;
    }
    const std::set<std::uint32_t> colours(surface.pixels.begin(), surface.pixels.end());
    return static_cast<int>(colours.size());
}

}  // namespace e2e
