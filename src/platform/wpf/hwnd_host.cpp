#include "platform/wpf/hwnd_host.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace wpf {

// The hook's way in to the host's private reactions.
struct HwndHostAccess {
    static void Destroying(HwndHost& host, HWND hwnd) { host.OnHostedWindowDestroying(hwnd); }
    static void Gone(HwndHost& host, HWND hwnd) { host.OnHostedWindowGone(hwnd); }
    static LRESULT WndProc(HwndHost& host, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                           bool& handled) {
        return host.WndProc(hwnd, static_cast<int>(msg), wParam, lParam, handled);
    }
};

namespace {

// A hooked window: the host its messages go to first (null once the host has
// let go while the window lives on) and the procedure it had before.
struct Hook {
    HwndHost* host = nullptr;
    WNDPROC original = nullptr;
};

class Hooks {
  public:
    static Hooks& Instance() {
        static Hooks* const hooks = new Hooks();  // intentionally never deleted
        return *hooks;
    }
    void Add(HWND hwnd, Hook hook) {
        std::lock_guard lock(mutex_);
        hooks_[Key(hwnd)] = hook;
    }
    bool Find(HWND hwnd, Hook& hook) {
        std::lock_guard lock(mutex_);
        auto it = hooks_.find(Key(hwnd));
        if (it == hooks_.end()) {
            return false;
        }
        hook = it->second;
        return true;
    }
    HwndHost* HostOf(HWND hwnd) {
        Hook hook;
        return Find(hwnd, hook) ? hook.host : nullptr;
    }
    void Detach(HWND hwnd, const HwndHost* host) {
        std::lock_guard lock(mutex_);
        auto it = hooks_.find(Key(hwnd));
        if (it != hooks_.end() && it->second.host == host) {
            it->second.host = nullptr;
        }
    }
    void Remove(HWND hwnd) {
        std::lock_guard lock(mutex_);
        hooks_.erase(Key(hwnd));
    }

  private:
    Hooks() = default;
    static std::uintptr_t Key(HWND hwnd) { return reinterpret_cast<std::uintptr_t>(hwnd); }
    std::mutex mutex_;  // guards hooks_; never held while a procedure runs
    std::unordered_map<std::uintptr_t, Hook> hooks_;
};

// The procedure of every hosted window. The host is looked up again after
// each call out, because a call may dispose of it.
LRESULT CALLBACK HookProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Hooks& hooks = Hooks::Instance();
    Hook hook;
    if (!hooks.Find(hwnd, hook)) {
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    bool handled = false;
    LRESULT result = 0;
    if (hook.host != nullptr) {
        result = HwndHostAccess::WndProc(*hook.host, hwnd, msg, wParam, lParam, handled);
    }
    if (!handled) {
        result = CallWindowProcW(hook.original, hwnd, msg, wParam, lParam);
    }
    if (msg == WM_DESTROY) {
        if (HwndHost* host = hooks.HostOf(hwnd)) {
            HwndHostAccess::Destroying(*host, hwnd);
        }
    } else if (msg == WM_NCDESTROY) {
        HwndHost* host = hooks.HostOf(hwnd);
        hooks.Remove(hwnd);
        if (host != nullptr) {
            HwndHostAccess::Gone(*host, hwnd);
        }
    }
    return result;
}

}  // namespace

HwndHost::~HwndHost() {
    Unhook();
}

HWND HwndHost::BuildWindow(HWND parent) {
    const std::lock_guard lock(publishing_);
    if (buildAttempted_ || disposed_) {
        return handle_;
    }
    buildAttempted_ = true;
    const HandleRef built = BuildWindowCore(HandleRef(this, parent));
    if (built.handle == nullptr || !IsWindow(built.handle)) {
        return nullptr;
    }
    // The hook is in the table before the window can send to it.
    // NOLINTNEXTLINE(performance-no-int-to-ptr): Win32 carries handles in integers
    const auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(built.handle, GWLP_WNDPROC));
    Hooks::Instance().Add(built.handle, Hook{this, original});
    SetWindowLongPtrW(built.handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HookProc));
    handle_ = built.handle;
    return handle_;
}

void HwndHost::Dispose() {
    {
        const std::lock_guard lock(publishing_);
        if (disposed_) {
            return;
        }
        disposed_ = true;
    }
    Dispose(true);
}

bool HwndHost::IsDisposed() {
    const std::lock_guard lock(publishing_);
    return disposed_;
}

HWND HwndHost::PublishedHandle() {
    const std::lock_guard lock(publishing_);
    return handle_;
}

LRESULT HwndHost::WndProc(HWND /*hwnd*/, int /*msg*/, WPARAM /*wParam*/, LPARAM /*lParam*/,
                          bool& handled) {
    handled = false;
    return 0;
}

void HwndHost::Dispose(bool disposing) {
    if (!disposing) {
        return;
    }
    RunDestroyWindowCore();
    // A window that DestroyWindowCore left alive is only unhooked.
    Unhook();
}

void HwndHost::OnHostedWindowDestroying(HWND hwnd) {
    if (hwnd == PublishedHandle()) {
        RunDestroyWindowCore();
    }
}

void HwndHost::OnHostedWindowGone(HWND hwnd) {
    const std::lock_guard lock(publishing_);
    if (hwnd == handle_) {
        handle_ = nullptr;
    }
}

void HwndHost::RunDestroyWindowCore() {
    HWND hwnd = nullptr;
    {
        const std::lock_guard lock(publishing_);
        if (handle_ == nullptr || coreDestroyed_) {
            return;
        }
        // Set first: DestroyWindowCore's own DestroyWindow comes back here
        // through WM_DESTROY.
        coreDestroyed_ = true;
        hwnd = handle_;
    }
    DestroyWindowCore(HandleRef(this, hwnd));
}

void HwndHost::Unhook() {
    HWND hwnd = nullptr;
    {
        const std::lock_guard lock(publishing_);
        hwnd = std::exchange(handle_, nullptr);
    }
    if (hwnd == nullptr) {
        return;
    }
    Hooks& hooks = Hooks::Instance();
    Hook hook;
    if (!hooks.Find(hwnd, hook) || hook.host != this) {
        return;
    }
    if (GetWindowLongPtrW(hwnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&HookProc)) {
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hook.original));
        hooks.Remove(hwnd);
    } else {
        // Someone subclassed over the hook: it stays and only forwards.
        hooks.Detach(hwnd, this);
    }
}

}  // namespace wpf
