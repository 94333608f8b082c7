#include "platform/win32/window_table.h"

#include <algorithm>
#include <cwctype>

#include "platform/win32/error.h"
#include "platform/win32/thread.h"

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

// The calling thread's hold on its queue: ends the queue with the thread.
struct QueueOwner {
    std::shared_ptr<ThreadQueue> queue;
    QueueOwner() = default;
    QueueOwner(const QueueOwner&) = delete;
    QueueOwner& operator=(const QueueOwner&) = delete;
    ~QueueOwner() {
        if (queue) {
            EndThreadQueue(queue);
        }
    }
};
thread_local QueueOwner currentQueue;

}  // namespace

WindowTable& WindowTable::Instance() {
    static WindowTable* const table = new WindowTable();  // intentionally never deleted
    return *table;
}

Window* WindowTable::Find(HWND handle) {
    auto it = windows.find(Key(handle));
    return it == windows.end() ? nullptr : &it->second;
}

std::shared_ptr<ThreadQueue> WindowTable::FindQueue(DWORD thread) {
    auto it = queues.find(thread);
    return it == queues.end() || it->second->ended ? nullptr : it->second;
}

const std::shared_ptr<ThreadQueue>& WindowTable::CurrentQueue() {
    if (!currentQueue.queue) {
        auto queue = std::make_shared<ThreadQueue>();
        queue->thread = GetCurrentThreadId();
        // An ended thread whose id the system gives out again left its entry
        // when it ended.
        queues[queue->thread] = queue;
        currentQueue.queue = std::move(queue);
    }
    return currentQueue.queue;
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

LockedDc::LockedDc(HDC dc) : lock_(WindowTable::Instance().mutex), window_(nullptr) {
    WindowTable& table = WindowTable::Instance();
    auto it = table.deviceContexts.find(Key(dc));
    if (it != table.deviceContexts.end()) {
        window_ = table.Find(it->second);
    }
    if (window_ == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
    }
}

void FreeWindow(WindowTable& table, HWND handle) {
    Window* window = table.Find(handle);
    if (window == nullptr) {
        return;
    }
    if (Window* parent = table.Find(window->parent)) {
        std::erase(parent->children, handle);
    }
    for (HWND child : window->children) {
        if (Window* orphan = table.Find(child)) {
            orphan->parent = nullptr;
        }
    }
    window->windowClass->windowCount -= 1;
    std::erase_if(table.deviceContexts,
                  [handle](const auto& entry) { return entry.second == handle; });
    // What was posted to the window dies with it.
    if (const auto queue = table.FindQueue(window->thread)) {
        std::erase_if(queue->posted, [handle](const MSG& msg) { return msg.hwnd == handle; });
    }
    table.windows.erase(Key(handle));
}

}  // namespace win32_internal
