#include "sim_environment.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <thread>

#include "platform/unique_any.h"
#include "platform/win32/gdi.h"
#include "platform/win32/window.h"

namespace e2e {
namespace {

std::string RandomPassword() {
    static constexpr char kAlphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::random_device entropy;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
    std::string password;
    for (int i = 0; i < 16; ++i) {
        password += kAlphabet[pick(entropy)];
    }
    return password;
}

void CloseSocket(int fd) {
    ::close(fd);
}
using unique_socket = unique_any<int, &CloseSocket, -1>;

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

constexpr const wchar_t* kHostClass = L"MediaControlE2eHost";

LRESULT HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

SimEnvironment::SimEnvironment() {
    device_.password = RandomPassword();
    const nlohmann::json document = {
        {"devices",
         {{{"type", device_.type},
           {"address", device_.address},
           {"port", device_.port},
           {"userName", device_.userName},
           {"password", device_.password},
           {"channels",
            {{{"number", device_.channel},
              {"recordings",
               {{{"start", device_.recordingStart}, {"end", device_.recordingEnd}}}}}}}}}}};
    const auto path = files_.Path() / "devices.json";
    std::ofstream(path) << document.dump();
    // Read by the library whenever it looks a device up.
    ::setenv(vidrexsdk::kDevicesVariable, path.c_str(), 1);
}

HostWindow::HostWindow(int width, int height) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &HostProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kHostClass;
    RegisterClassW(&windowClass);  // already registered by an earlier test: fine
    window_ = CreateWindowExW(0, kHostClass, L"e2e host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                              width, height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    EXPECT_NE(window_, nullptr) << "CreateWindowExW failed, error " << GetLastError();
}

HostWindow::~HostWindow() {
    if (window_ != nullptr) {
        DestroyWindow(window_);
    }
    UnregisterClassW(kHostClass, GetModuleHandleW(nullptr));
}

long long SecondsOf(const std::string& timeText) {
    std::tm fields{};
    int consumed = 0;
    if (timeText.size() != 19 ||
        std::sscanf(timeText.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &fields.tm_year, &fields.tm_mon,
                    &fields.tm_mday, &fields.tm_hour, &fields.tm_min, &fields.tm_sec,
                    &consumed) != 6 ||
        consumed != 19) {
        return -1;
    }
    fields.tm_year -= 1900;
    fields.tm_mon -= 1;
    return static_cast<long long>(timegm(&fields));
}

std::string TimeText(long long seconds) {
    const auto time = static_cast<std::time_t>(seconds);
    std::tm fields{};
    gmtime_r(&time, &fields);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &fields);
    return text;
}

int FreeUdpPort() {
    const unique_socket socket(::socket(AF_INET, SOCK_DGRAM, 0));
    sockaddr_in address = Loopback(0);
    socklen_t size = sizeof address;
    if (!socket ||
        ::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        return 0;
    }
    return ntohs(address.sin_port);
}

bool SendUdp(int port, const std::string& datagram) {
    const unique_socket socket(::socket(AF_INET, SOCK_DGRAM, 0));
    const sockaddr_in address = Loopback(port);
    return socket && ::sendto(socket.get(), datagram.data(), datagram.size(), 0,
                              reinterpret_cast<const sockaddr*>(&address),
                              sizeof address) == static_cast<ssize_t>(datagram.size());
}

int DistinctColours(HWND window) {
    win32_standin::SurfaceCopy surface;
    if (!win32_standin::CopyWindowSurface(window, surface)) {
        return 0;
    }
    const std::set<std::uint32_t> colours(surface.pixels.begin(), surface.pixels.end());
    return static_cast<int>(colours.size());
}

}  // namespace e2e
