// What the managed tests need of the stand-ins and the simulated library's
// host kit that a .NET host cannot reach itself (the stand-ins' functions
// are C++): host windows, a look at a window's pixels, and a device file
// with a fresh password. Plain C functions for P/Invoke.
//
// Threads: the window functions on the test's thread, as a host's UI thread.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "hostkit/devices_file.h"
#include "platform/win32/surface.h"
#include "platform/win32/win32.h"
#include "support/message_pump.h"

#define TEST_HOST_API extern "C" __attribute__((visibility("default")))

namespace {

constexpr const wchar_t* kHostClass = L"MediaControlManagedTestHost";

LRESULT HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

// A visible top-level window of the tests' own class; null on failure.
TEST_HOST_API void* TestHostCreateWindow(int32_t width, int32_t height) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &HostProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kHostClass;
    RegisterClassW(&windowClass);  // registered by an earlier window: fine
    return CreateWindowExW(0, kHostClass, L"managed test host", WS_POPUP | WS_VISIBLE, 0, 0, width,
                           height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

// Destroys the window with whatever children are left in it.
TEST_HOST_API int32_t TestHostDestroyWindow(void* window) {
    return DestroyWindow(static_cast<HWND>(window));
}

// Runs the messages waiting for the calling thread, as a host's message
// loop would (windows handed back to their own thread end here); returns
// how many.
TEST_HOST_API int32_t TestHostTakeMessages() {
    return test_support::TakeMessages();
}

TEST_HOST_API int32_t TestHostIsWindow(void* window) {
    return IsWindow(static_cast<HWND>(window));
}

TEST_HOST_API void* TestHostParentOf(void* window) {
    return GetParent(static_cast<HWND>(window));
}

TEST_HOST_API int32_t TestHostMoveWindow(void* window, int32_t width, int32_t height) {
    return MoveWindow(static_cast<HWND>(window), 0, 0, width, height, TRUE);
}

// Distinct colours in the window's pixel surface; 0 without one.
TEST_HOST_API int32_t TestHostDistinctColours(void* window) {
    win32_standin::SurfaceCopy surface;
    if (!win32_standin::CopyWindowSurface(static_cast<HWND>(window), surface)) {
        return 0;
    }
    const std::set<std::uint32_t> colours(surface.pixels.begin(), surface.pixels.end());
    return static_cast<int32_t>(colours.size());
}

// Writes a device file with a fresh password to path and names it for the
// video library. The device is written to description as "key=value" lines
// (type, address, port, userName, password, channel, recordingStart,
// recordingEnd). Returns 1, or 0 with the error in description.
TEST_HOST_API int32_t TestHostWriteDevicesFile(const char* path, char* description,
                                               int32_t capacity) {
    const hostkit::SimDevice device = hostkit::MakeDevice();
    std::string error;
    const bool written = hostkit::WriteDevicesFile(device, path, error);
    const std::string text =
        written
            ? "type=" + std::to_string(device.type) + "\naddress=" + device.address +
                  "\nport=" + std::to_string(device.port) + "\nuserName=" + device.userName +
                  "\npassword=" + device.password + "\nchannel=" + std::to_string(device.channel) +
                  "\nrecordingStart=" + device.recordingStart +
                  "\nrecordingEnd=" + device.recordingEnd + "\n"
            : error;
    if (capacity <= 0 || text.size() >= static_cast<std::size_t>(capacity)) {
        return 0;
    }
    std::memcpy(description, text.c_str(), text.size() + 1);
    return written ? 1 : 0;
}
