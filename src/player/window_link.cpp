#include "player/window_link.h"

#include "player/playback_class.h"

namespace TarvelMediaControl {

namespace {

// Private to "PlaybackClass" (the range Win32 leaves to a class's own
// messages): end this window, on its own thread.
constexpr UINT kDestroyOnOwnThread = WM_USER + 0x0100;

using LinkHolder = std::shared_ptr<WindowLink>;

LinkHolder* HolderOf(HWND window) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): Win32 carries the pointer in an integer
    return reinterpret_cast<LinkHolder*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

}  // namespace

std::shared_ptr<WindowLink> WindowLink::Hook(HWND window, WindowOwner* owner) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): Win32 carries the procedure in an integer
    const auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
    auto link = std::make_shared<WindowLink>(owner, original);
    // The holder is in place before the window can send to the hook.
    auto holder = std::make_unique<LinkHolder>(link);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(holder.release()));
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HookProc));
    return link;
}

bool WindowLink::PostDestroy(HWND window) {
    return PostMessageW(window, kDestroyOnOwnThread, 0, 0) != FALSE;
}

void WindowLink::Detach() {
    std::unique_lock lock(mutex_);
    owner_ = nullptr;
    if (user_ != std::this_thread::get_id()) {
        left_.wait(lock, [this] { return inUse_ == 0; });
    }
}

WindowOwner* WindowLink::Enter() {
    const std::lock_guard lock(mutex_);
    if (owner_ != nullptr) {
        ++inUse_;
        user_ = std::this_thread::get_id();
    }
    return owner_;
}

void WindowLink::Leave() {
    {
        const std::lock_guard lock(mutex_);
        if (--inUse_ == 0) {
            user_ = std::thread::id();
        }
    }
    left_.notify_all();
}

bool WindowLink::Detached() {
    const std::lock_guard lock(mutex_);
    return owner_ == nullptr;
}

LRESULT CALLBACK WindowLink::HookProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    LinkHolder* const holder = HolderOf(window);
    if (holder == nullptr) {
        return DefWindowProcW(window, msg, wParam, lParam);
    }
    // Alive for the whole call, also past WM_NCDESTROY.
    const std::shared_ptr<WindowLink> link = *holder;
    if (msg == kDestroyOnOwnThread) {
        // Only for a window its player has let go of.
        if (link->Detached()) {
            ::DestroyWindow(window);
            UnregisterPlaybackClass();
        }
        return 0;
    }
    // The control's own handler sees each message first and leaves it to
    // the class's procedure.
    if (WindowOwner* owner = link->Enter()) {
        const auto leave = scope_exit([&link] { link->Leave(); });
        owner->WndProc(window, msg, wParam, lParam);
    }
    const LRESULT result = CallWindowProcW(link->original_, window, msg, wParam, lParam);
    if (msg == WM_DESTROY) {
        if (WindowOwner* owner = link->Enter()) {
            const auto leave = scope_exit([&link] { link->Leave(); });
            owner->OnWindowDestroying(window);
        }
    } else if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        delete holder;
    }
    return result;
}

}  // namespace TarvelMediaControl
