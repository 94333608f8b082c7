#include "platform/win32/window_table.h"

#include <algorithm>
#include <cwctype>

#include "platform/win32/error.h"

namespace win32_internal {

namespace {

bool IsAtom(LPCWSTR name) {
    return reinterpret_cast<std::uintptr_t>(name) <= 0xFFFF;
}

// Class names compare without regard to case, as Win32's do.
bool SameClassName(const std::wstring& a, LPCWSTR b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i] != L'\0'; ++i) {
        if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i]))) {
            return false;
        }
    }
    return i == a.size() && b[i] == L'\0';
}

}  // namespace

void Surface::Resize(int newWidth, int newHeight) {
    newWidth = std::max(newWidth, 0);
    newHeight = std::max(newHeight, 0);
    if (newWidth == width && newHeight == height) {
        return;
    }
    // What overlaps stays; uncovered pixels start black until erased.
    std::vector<std::uint32_t> resized(static_cast<std::size_t>(newWidth) *
                                       static_cast<std::size_t>(newHeight));
    const int keepWidth = std::min(width, newWidth);
    const int keepHeight = std::min(height, newHeight);
    for (int y = 0; y < keepHeight; ++y) {
        std::copy_n(&At(0, y), keepWidth,
                    resized.begin() + static_cast<std::ptrdiff_t>(y) * newWidth);
    }
    pixels = std::move(resized);
    width = newWidth;
    height = newHeight;
}

void Surface::Fill(LONG left, LONG top, LONG right, LONG bottom, std::uint32_t pixel) {
    const int x0 = std::max<LONG>(left, 0);
    const int y0 = std::max<LONG>(top, 0);
    const int x1 = std::min<LONG>(right, width);
    const int y1 = std::min<LONG>(bottom, height);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            At(x, y) = pixel;
        }
    }
}

WindowTable& WindowTable::Instance() {
    static WindowTable* const table = new WindowTable();  // intentionally never deleted
    return *table;
}

Window* WindowTable::Find(HWND handle) {
    auto it = windows.find(Key(handle));
    return it == windows.end() ? nullptr : &it->second;
}

LockedWindow::LockedWindow(HWND handle)
    : table_(WindowTable::Instance()), lock_(table_.mutex), window_(table_.Find(handle)) {
    if (window_ == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    }
}

std::shared_ptr<WindowClass> WindowTable::FindClass(HINSTANCE instance, LPCWSTR className) {
    if (className == nullptr) {
        return nullptr;
    }
    for (const auto& windowClass : classes) {
        if (windowClass->instance != instance) {
            continue;
        }
        if (IsAtom(className) ? windowClass->atom == reinterpret_cast<std::uintptr_t>(className)
                              : SameClassName(windowClass->name, className)) {
            return windowClass;
        }
    }
    return nullptr;
}

HWND WindowTable::NewWindowHandle() {
    const std::uintptr_t value = nextWindow_;
    nextWindow_ += 4;
    // NOLINTNEXTLINE(performance-no-int-to-ptr): Win32 carries handles in integers
    return reinterpret_cast<HWND>(value);
}

HDC WindowTable::NewDeviceContext(HWND window) {
    const std::uintptr_t value = nextDc_;
    nextDc_ += 4;
    // NOLINTNEXTLINE(performance-no-int-to-ptr): Win32 carries handles in integers
    HDC dc = reinterpret_cast<HDC>(value);
    deviceContexts.emplace(value, window);
    return dc;
}

ATOM WindowTable::NewAtom() {
    if (nextAtom_ <= kLastAtom) {
        return static_cast<ATOM>(nextAtom_++);
    }
    // The range is spent: as Win32 does, give out again an atom that an
    // unregistered class left, so that registering goes on working however
    // often a class comes and goes.
    for (std::uint32_t atom = kFirstAtom; atom <= kLastAtom; ++atom) {
        const bool inUse = std::any_of(classes.begin(), classes.end(),
                                       [atom](const auto& c) { return c->atom == atom; });
        if (!inUse) {
            return static_cast<ATOM>(atom);
        }
    }
    return 0;  // every class atom is held by a registered class
}

Window* WindowOfDc(WindowTable& table, HDC dc) {
    auto it = table.deviceContexts.find(Key(dc));
    return it == table.deviceContexts.end() ? nullptr : table.Find(it->second);
}

}  // namespace win32_internal
