// A thread's message loop: posting, peeking, getting and dispatching.
#include <chrono>

#include "platform/win32/error.h"
#include "platform/win32/message.h"
#include "platform/win32/thread.h"
#include "platform/win32/window_table.h"

using win32_internal::LockedWindow;
using win32_internal::ThreadQueue;
using win32_internal::Window;
using win32_internal::WindowTable;

namespace {

// NOLINTNEXTLINE(performance-no-int-to-ptr): Win32 carries handles in integers
const HWND kThreadMessagesOnly = reinterpret_cast<HWND>(static_cast<INT_PTR>(-1));

// Counts on the steady clock, so changes to the wall clock do not move it. The cast keeps the low
// 32 bits, which wrap to 0 after about 49.7 days.
DWORD TickCount() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

// Only 0 and 0 together mean no filter: first 5 with last 0 matches nothing.
bool InRange(UINT message, UINT first, UINT last) {
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

// Lock held. Whether a message for target passes the window filter: the
// filter window takes its own messages and its descendants'.
bool PassesWindowFilter(WindowTable& table, HWND filter, HWND target) {
    if (filter == nullptr) {
        return true;
    }
    if (filter == kThreadMessagesOnly) {
        return target == nullptr;
    }
    // Climbs from the target through its parents until it meets the filter. A thread message has
    // no target and so never passes a window filter; a target no longer in the table matches only
    // when it is the filter itself.
    for (HWND at = target; at != nullptr;) {
        if (at == filter) {
            return true;
        }
        const Window* window = table.Find(at);
        at = window != nullptr ? window->parent : nullptr;
    }
    return false;
}

// Lock held.
void Post(ThreadQueue& queue, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    queue.posted.push_back(MSG{window, message, wParam, lParam, TickCount(), POINT{0, 0}});
    queue.changed |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
    queue.wake.notify_all();
}

// Lock held. The first posted message that passes the filters.
bool TakePosted(WindowTable& table, ThreadQueue& self, MSG* out, HWND filter, UINT first, UINT last,
                bool remove) {
    // Scans from the oldest message, so those that fail the filters keep their place and order for
    // a later call. The copy to out comes before the erase, which invalidates the iterator.
    for (auto it = self.posted.begin(); it != self.posted.end(); ++it) {
        if (InRange(it->message, first, last) && PassesWindowFilter(table, filter, it->hwnd)) {
            *out = *it;
            if (remove) {
                self.posted.erase(it);
            }
            return true;
        }
    }
    return false;
}

// Lock held. WM_QUIT, which no filter holds back.
bool TakeQuit(ThreadQueue& self, MSG* out, bool remove) {
    if (!self.quit) {
        return false;
    }
    *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(self.exitCode), 0, TickCount(), POINT{0, 0}};
    // Taking WM_QUIT clears the flag, so it is delivered once per request; a peek without
    // PM_REMOVE leaves it for the next call.
    if (remove) {
        self.quit = false;
    }
    return true;
}

// Lock held. A WM_PAINT for a window of the thread that waits for one.
bool TakePaint(WindowTable& table, const ThreadQueue& self, MSG* out, HWND filter, UINT first,
               UINT last, bool remove) {
    if (!InRange(WM_PAINT, first, last)) {
        return false;
    }
    for (auto& [key, window] : table.windows) {
        if (window.thread == self.thread && window.paintPending &&
            PassesWindowFilter(table, filter, window.handle)) {
            // Taken once: the stand-in keeps no region to validate.
            if (remove) {
                window.paintPending = false;
            }
            *out = MSG{window.handle, WM_PAINT, 0, 0, TickCount(), POINT{0, 0}};
            return true;
        }
    }
    return false;
}

// 1 with a message in *out, 0 with none (only when not waiting), -1 on error.
int TakeMessage(MSG* out, HWND filter, UINT first, UINT last, UINT flags, bool wait) {
    WindowTable& table = WindowTable::Instance();
    std::unique_lock lock(table.mutex);
    if (filter != nullptr && filter != kThreadMessagesOnly && table.Find(filter) == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    const std::shared_ptr<ThreadQueue> self = table.CurrentQueue();
    const bool remove = (flags & PM_REMOVE) != 0;
    for (;;) {
        // Looking at the queue counts as having seen what arrived, so GetQueueStatus reports only
        // later arrivals as new. This repeats on each pass because a wake means something may have
        // been added.
        self->changed = 0;
        // Win32's order: what was sent runs first, then posted messages, then
        // WM_QUIT (no filter holds it back), then paint.
        if (!self->sent.empty()) {
            win32_internal::ReceiveOne(lock, *self);
            // ReceiveOne let go of the lock while the procedure ran, and that procedure may have
            // posted, quit or destroyed windows, so the search starts over.
            continue;
        }
        if (TakePosted(table, *self, out, filter, first, last, remove) ||
            TakeQuit(*self, out, remove) ||
            TakePaint(table, *self, out, filter, first, last, remove)) {
            return 1;
        }
        if (!wait) {
            return 0;
        }
        // Releases the mutex while asleep, which lets other threads post and send. A wake for a
        // message that the filters reject just leads to another pass and another wait.
        self->wake.wait(lock);
    }
}

}  // namespace

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Handed over before any lock is taken, because PostThreadMessageW locks the table itself.
    if (window == nullptr) {
        return PostThreadMessageW(GetCurrentThreadId(), message, wParam, lParam);
    }
    const LockedWindow target(window);
    if (!target) {
        return FALSE;
    }
    // The lock taken with the window is held through Post, so the window and its owner's queue
    // cannot go away between lookup and post.
    const std::shared_ptr<ThreadQueue> owner = target.Table().FindQueue(target->thread);
    if (owner == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);  // its thread is ending
        return FALSE;
    }
    Post(*owner, window, message, wParam, lParam);
    return TRUE;
}

BOOL PostThreadMessageW(DWORD thread, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowTable& table = WindowTable::Instance();
    const std::lock_guard lock(table.mutex);
    // The calling thread gets a queue if it has none yet; for another thread the queue must
    // already exist.
    const std::shared_ptr<ThreadQueue> queue =
        thread == GetCurrentThreadId() ? table.CurrentQueue() : table.FindQueue(thread);
    if (queue == nullptr) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    Post(*queue, nullptr, message, wParam, lParam);
    return TRUE;
}

BOOL PeekMessageW(MSG* msg, HWND window, UINT first, UINT last, UINT removeFlags) {
    if (msg == nullptr) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    // Only the PM_REMOVE bit of the flags has an effect. An error and an empty queue both come
    // back as FALSE; only the last error tells them apart.
    return TakeMessage(msg, window, first, last, removeFlags, /*wait=*/false) > 0 ? TRUE : FALSE;
}

BOOL GetMessageW(MSG* msg, HWND window, UINT first, UINT last) {
    if (msg == nullptr) {
        SetLastError(ERROR_NOACCESS);
        return -1;
    }
    // The -1 is nonzero, so a loop that tests only for zero keeps running on an error; callers
    // need to check for it separately.
    if (TakeMessage(msg, window, first, last, PM_REMOVE, /*wait=*/true) < 0) {
        return -1;
    }
    // Goes by the message number, so a WM_QUIT that was posted like any other message also returns
    // 0.
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL TranslateMessage(const MSG* /*msg*/) {
    return FALSE;
}

LRESULT DispatchMessageW(const MSG* msg) {
    if (msg == nullptr || msg->hwnd == nullptr) {
        return 0;
    }
    {
        // This scope ends the lock before CallProcedure, which takes it again and looks the window
        // up anew; a window destroyed in between gives 0.
        const LockedWindow target(msg->hwnd);
        if (!target) {
            return 0;
        }
        if (target->thread != GetCurrentThreadId()) {
            SetLastError(ERROR_MESSAGE_SYNC_ONLY);
            return 0;
        }
    }
    return win32_internal::CallProcedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// Only raises a flag, so messages already posted are still delivered first, and a second call
// before delivery replaces the exit code. No wake is needed: the queue belongs to the caller,
// which is not asleep in it.
void PostQuitMessage(int exitCode) {
    WindowTable& table = WindowTable::Instance();
    const std::lock_guard lock(table.mutex);
    const std::shared_ptr<ThreadQueue>& self = table.CurrentQueue();
    self->quit = true;
    self->exitCode = exitCode;
    self->changed |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
}

DWORD GetQueueStatus(UINT flags) {
    WindowTable& table = WindowTable::Instance();
    const std::lock_guard lock(table.mutex);
    const std::shared_ptr<ThreadQueue>& self = table.CurrentQueue();
    DWORD now = 0;
    if (!self->posted.empty() || self->quit) {
        now |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
    }
    if (!self->sent.empty()) {
        now |= QS_SENDMESSAGE;
    }
    for (const auto& [key, window] : table.windows) {
        if (window.thread == self->thread && window.paintPending) {
            now |= QS_PAINT;
            break;
        }
    }
    // Only the kinds asked for are marked as seen; the others stay new for a later call. After one
    // post to an otherwise empty queue, QS_POSTMESSAGE as flags gives 0x00080008, and asking again
    // gives 0x00080000.
    const DWORD changed = self->changed & flags;
    self->changed &= ~flags;
    return ((now & flags) << 16) | changed;
}
