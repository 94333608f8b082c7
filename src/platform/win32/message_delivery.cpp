// Sent messages between threads: a window's procedure runs on the thread that
// owns the window, and a sender on another thread waits for it.
#include "platform/win32/error.h"
#include "platform/win32/message.h"
#include "platform/win32/window_table.h"

namespace win32_internal {

namespace {

// Replies to the sender however the procedure ends, so that an exception out
// of a procedure never leaves its sender waiting.
class Reply {
  public:
    // The lock must come in released: the destructor takes it again and leaves it held for the
    // code that follows.
    Reply(std::unique_lock<std::mutex>& lock, std::shared_ptr<SentMessage> sent)
        : lock_(lock), sent_(std::move(sent)) {}
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
    ~Reply() {
        lock_.lock();
        sent_->result = result;
        // Set under the table's mutex, which the sender holds while it tests done, so the wake
        // cannot slip in between its test and its wait.
        sent_->done = true;
        sent_->sender->wake.notify_all();
    }

    LRESULT result = 0;

  private:
    std::unique_lock<std::mutex>& lock_;
    std::shared_ptr<SentMessage> sent_;
};

}  // namespace

// Looks the procedure up under the lock but runs it after the lock is released, since a procedure
// may send, post or destroy windows, which takes the same mutex. A missing window or procedure
// gives 0.
LRESULT CallProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc = nullptr;
    {
        const LockedWindow target(window);
        if (!target) {
            return 0;
        }
        proc = target->proc;
    }
    return proc != nullptr ? proc(window, message, wParam, lParam) : 0;
}

// Queues the message for the window's owner and sleeps until ReceiveOne there replies. With
// receive true, messages sent to this thread run meanwhile; with false they stay queued.
LRESULT SendToOwner(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool receive) {
    WindowTable& table = WindowTable::Instance();
    std::unique_lock lock(table.mutex);
    const std::shared_ptr<ThreadQueue> self = table.CurrentQueue();
    const Window* target = table.Find(window);
    const std::shared_ptr<ThreadQueue> owner =
        target != nullptr ? table.FindQueue(target->thread) : nullptr;
    if (owner == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    auto sent = std::make_shared<SentMessage>();
    sent->window = window;
    sent->message = message;
    sent->wParam = wParam;
    sent->lParam = lParam;
    sent->sender = self;
    owner->sent.push_back(sent);
    owner->changed |= QS_SENDMESSAGE;
    owner->wake.notify_all();
    // The same wake also signals posts and new sends, so done is tested again after each one.
    while (!sent->done) {
        if (receive && !self->sent.empty()) {
            ReceiveOne(lock, *self);
            continue;
        }
        self->wake.wait(lock);
    }
    if (sent->receiverEnded) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    }
    return sent->result;
}

// Enters and leaves with the lock held, but the procedure runs without it, so callers must look at
// shared state afresh afterwards. Taking the message off the queue first keeps a nested receive
// from running it twice.
void ReceiveOne(std::unique_lock<std::mutex>& lock, ThreadQueue& self) {
    std::shared_ptr<SentMessage> sent = std::move(self.sent.front());
    self.sent.pop_front();
    const HWND window = sent->window;
    const UINT message = sent->message;
    const WPARAM wParam = sent->wParam;
    const LPARAM lParam = sent->lParam;
    lock.unlock();
    Reply reply(lock, std::move(sent));
    reply.result = message == kDestroyOwnWindow ? DestroyWindow(window)
                                                : CallProcedure(window, message, wParam, lParam);
}

}  // namespace win32_internal
