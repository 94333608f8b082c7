// Helpers for the window-service tests: unique class names (the class table
// is process-wide) and a message log that window procedures append to.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/win32/win32.h"

namespace window_test {

inline std::wstring UniqueClassName(const wchar_t* stem) {
    static std::atomic<int> counter{0};
    return std::wstring(stem) + L"_" + std::to_wstring(counter.fetch_add(1));
}

inline std::string MessageName(UINT message) {
    static const std::map<UINT, std::string> names = {
        {WM_NULL, "WM_NULL"},           {WM_CREATE, "WM_CREATE"},
        {WM_NCCREATE, "WM_NCCREATE"},   {WM_DESTROY, "WM_DESTROY"},
        {WM_SIZE, "WM_SIZE"},           {WM_PAINT, "WM_PAINT"},
        {WM_CLOSE, "WM_CLOSE"},         {WM_ERASEBKGND, "WM_ERASEBKGND"},
        {WM_NCDESTROY, "WM_NCDESTROY"}, {WM_MOUSEWHEEL, "WM_MOUSEWHEEL"},
        {WM_USER, "WM_USER"},           {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
    };
    auto it = names.find(message);
    if (it != names.end()) {
        return it->second;
    }
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%x", message);
    return hex;
}

// Window procedures are plain functions, so what they see goes to one log
// that each test clears. Tests touching it run on one thread.
class MessageLog {
  public:
    static MessageLog& Instance() {
        static MessageLog log;
        return log;
    }
    void Clear() {
        lines_.clear();
        names_.clear();
    }
    // Names a window in the log ("parent", "child"...).
    void Name(HWND window, const std::string& name) { names_[window] = name; }
    void Add(const std::string& who, HWND window, UINT message) {
        auto it = names_.find(window);
        lines_.push_back(who + ":" + (it != names_.end() ? it->second : "?") + ":" +
                         MessageName(message));
    }
    // Only the lines for these messages, in order.
    std::vector<std::string> Only(const std::vector<UINT>& messages) const {
        std::vector<std::string> kept;
        for (const auto& line : lines_) {
            const std::string name = line.substr(line.rfind(':') + 1);
            for (UINT message : messages) {
                if (name == MessageName(message)) {
                    kept.push_back(line);
                    break;
                }
            }
        }
        return kept;
    }
    const std::vector<std::string>& Lines() const { return lines_; }

  private:
    std::vector<std::string> lines_;
    std::map<HWND, std::string> names_;
};

// A procedure that logs as "proc" and defers to DefWindowProcW.
inline LRESULT CALLBACK LoggingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MessageLog::Instance().Add("proc", window, message);
    return DefWindowProcW(window, message, wParam, lParam);
}

// Registers a class for the executable and unregisters it at the end of the
// test (after the test's windows are gone).
class ScopedClass {
  public:
    explicit ScopedClass(WNDPROC proc = &LoggingProc, HBRUSH background = nullptr,
                         const wchar_t* stem = L"TestClass")
        : name_(UniqueClassName(stem)) {
        WNDCLASSW wc{};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = background;
        wc.lpszClassName = name_.c_str();
        atom_ = RegisterClassW(&wc);
        EXPECT_NE(atom_, 0) << "RegisterClassW failed with " << GetLastError();
    }
    ~ScopedClass() { UnregisterClassW(name_.c_str(), GetModuleHandleW(nullptr)); }
    ScopedClass(const ScopedClass&) = delete;
    ScopedClass& operator=(const ScopedClass&) = delete;

    LPCWSTR name() const { return name_.c_str(); }
    ATOM atom() const { return atom_; }

    HWND Create(HWND parent = nullptr, int width = 0, int height = 0, DWORD style = 0) const {
        if (parent != nullptr) {
            style |= WS_CHILD;
        }
        return CreateWindowExW(0, name_.c_str(), L"", style, 0, 0, width, height, parent, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    }

  private:
    std::wstring name_;
    ATOM atom_ = 0;
};

inline constexpr DWORD kUntouched = 0xdeadbeef;

}  // namespace window_test
