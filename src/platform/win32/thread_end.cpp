// What happens to a thread's windows and messages when the thread ends.
#include <vector>

#include "platform/win32/error.h"
#include "platform/win32/thread.h"
#include "platform/win32/window_table.h"

namespace win32_internal {

void EndThreadQueue(const std::shared_ptr<ThreadQueue>& queue) {
    // The main thread ends the process: as on Win32, nothing is torn down,
    // and the video library's threads may still draw until the end.
    if (queue->thread == GetCurrentProcessId()) {
        return;
    }
    WindowTable& table = WindowTable::Instance();
    std::vector<HWND> otherThreadsChildren;
    {
        const std::lock_guard lock(table.mutex);
        queue->ended = true;  // from now on a send to this thread fails at once
        for (const auto& [key, window] : table.windows) {
            const Window* parent = table.Find(window.parent);
            if (window.thread != queue->thread && parent != nullptr &&
                parent->thread == queue->thread) {
                otherThreadsChildren.push_back(window.handle);
            }
        }
    }
    // Win32 has a child of another thread destroyed by that thread, with its
    // messages, since its parent goes.
    for (HWND child : otherThreadsChildren) {
        SendToOwner(child, kDestroyOwnWindow, 0, 0, /*receive=*/false);
    }
    const std::lock_guard lock(table.mutex);
    // The thread's own windows go without a message: the thread that would
    // run their procedures is gone.
    std::vector<HWND> own;
    for (const auto& [key, window] : table.windows) {
        if (window.thread == queue->thread) {
            own.push_back(window.handle);
        }
    }
    for (HWND handle : own) {
        FreeWindow(table, handle);
    }
    if (auto it = table.queues.find(queue->thread);
        it != table.queues.end() && it->second == queue) {
        table.queues.erase(it);
    }
    for (const auto& sent : queue->sent) {
        sent->receiverEnded = true;
        sent->done = true;
        sent->sender->wake.notify_all();
    }
    queue->sent.clear();
    queue->posted.clear();
}

}  // namespace win32_internal
