// A C++ host of the installed module's player control: places a live player
// of the simulated recorder in a window of its own (made with the platform's
// Win32, include/mcplatform here as <windows.h> would be on Windows), waits
// until it plays and reports a frame time, and disposes it. Prints one
// result line; exits non-zero on failure.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include <mediacontrol/tarvel_media_player.h>

#include "platform/win32/win32.h"
#include "sim_device.h"

namespace {

using TarvelMediaControl::TarvelMediaPlayer;

constexpr LONG kPlaying = 2;  // the simulated library's play status "playing"
constexpr const wchar_t* kHostClass = L"MediaControlConsumerHost";

// Widens byte by byte, so "operator" becomes eight wide characters. A character of more than one
// UTF-8 byte would come out as several wrong ones.
std::wstring Wide(const char* text) {
    return std::wstring(text, text + std::char_traits<char>::length(text));  // ASCII only
}

// Polls every 10 ms for up to 30 seconds on the steady clock, which changes of the system time do
// not move. The condition is asked once more after the deadline, so one that came true during the
// last sleep still counts.
bool WaitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return condition();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND MakeHostWindow() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &HostProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kHostClass;
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, kHostClass, L"consumer host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                           320, 180, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

int main() {
    SimDevice device{};
    if (SimDeviceSetUp(&device) != 0) {
        return 1;
    }
    // The player's callbacks write these while main polls them, hence atomics. They are declared
    // outside the player's block and so outlive it. The start value -1 differs from kPlaying, so
    // the wait cannot pass before a status is reported.
    std::atomic<LONG> playStatus{-1};
    std::atomic<int> frameTimes{0};
    std::atomic<int> errors{0};

    bool played = false;
    bool framed = false;
    bool disposed = false;
    const HWND host = MakeHostWindow();
    if (host != nullptr) {
        TarvelMediaPlayer player(SIM_DEVICE_TYPE, Wide(SIM_DEVICE_ADDRESS).c_str(), SIM_DEVICE_PORT,
                                 Wide(SIM_DEVICE_USER).c_str(), Wide(device.password).c_str(),
                                 SIM_DEVICE_CHANNEL, nullptr, /*isLivePlay*/ true,
                                 /*enableAudio*/ false);
        // Set before BuildWindow, so that no status, frame time or error from the window's start
        // on is missed.
        player.SetDelegate([&](std::int32_t, std::int32_t status) { playStatus = status; }, nullptr,
                           [&](std::int32_t, const wchar_t*) { ++frameTimes; },
                           [&](std::int32_t error, const wchar_t*) {
                               std::fprintf(stderr, "player host: library error %d\n",
                                            static_cast<int>(error));
                               ++errors;
                           });
        const HWND window = player.BuildWindow(host);
        if (window != nullptr) {
            MoveWindow(window, 0, 0, 320, 180, TRUE);
            // Each wait has its own 30 seconds, so a player that does nothing takes about a minute
            // to fail.
            played = WaitFor([&] { return playStatus == kPlaying; });
            framed = WaitFor([&] { return frameTimes > 0; });
        }
        player.Dispose();
        // Asked before the host window is destroyed: that would take its child windows with it,
        // and the check would pass even if Dispose had left the player's window behind.
        disposed = window != nullptr && IsWindow(window) == FALSE;
        DestroyWindow(host);
    }
    SimDeviceTearDown(&device);

    // A single library error fails the run, even if the player played and reported frame times.
    if (!played || !framed || !disposed || errors != 0) {
        std::printf(
            "player host: FAILED (host window %s, playing %d, frame times %d, disposed %d, "
            "%d error(s))\n",
            host != nullptr ? "made" : "not made", played ? 1 : 0, frameTimes.load(),
            disposed ? 1 : 0, errors.load());
        return 1;
    }
    std::printf("player host: OK, played live with %d frame time(s)\n", frameTimes.load());
    return 0;
}
