// Helpers for the tests of windows across threads: a thread that owns
// windows and takes its messages, and a record of which thread ran which
// message that any thread may append to.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hostkit/wait_until.h"
#include "platform/win32/win32.h"

namespace window_test {

// Runs a message loop of its own: GetMessageW and DispatchMessageW until
// WM_QUIT, which the destructor asks for. Work handed to Run() runs on the
// thread, between messages, so that windows made there belong to it.
class OwnerThread {
  public:
    OwnerThread() : thread_([this] { Loop(); }) { started_.get_future().wait(); }
    ~OwnerThread() {
        Run([] { PostQuitMessage(0); });
        thread_.join();
    }
    OwnerThread(const OwnerThread&) = delete;
    OwnerThread& operator=(const OwnerThread&) = delete;

    DWORD Id() const { return id_; }

    // Runs work on the thread and returns once it has run.
    void Run(const std::function<void()>& work) {
        std::promise<void> done;
        Task task{&work, &done};
        EXPECT_TRUE(PostThreadMessageW(id_, kRunTask, 0, reinterpret_cast<LPARAM>(&task)))
            << "error " << GetLastError();
        done.get_future().wait();
    }

  private:
    static constexpr UINT kRunTask = WM_USER + 0x300;
    struct Task {
        const std::function<void()>* work;
        std::promise<void>* done;
    };

    void Loop() {
        id_ = GetCurrentThreadId();
        MSG msg{};
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // Win32 makes the queue here
        started_.set_value();
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            if (msg.hwnd == nullptr && msg.message == kRunTask) {
                // NOLINTNEXTLINE(performance-no-int-to-ptr): the task travels in lParam
                auto* task = reinterpret_cast<Task*>(msg.lParam);
                (*task->work)();
                task->done->set_value();
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    DWORD id_ = 0;
    std::promise<void> started_;
    std::thread thread_;
};

// What window procedures saw, with the thread they ran on, from any thread.
class ThreadLog {
  public:
    struct Entry {
        UINT message;
        WPARAM wParam;
        DWORD thread;
    };
    static ThreadLog& Instance() {
        static ThreadLog log;
        return log;
    }
    void Clear() {
        const std::lock_guard lock(mutex_);
        entries_.clear();
    }
    void Add(UINT message, WPARAM wParam) {
        const std::lock_guard lock(mutex_);
        entries_.push_back(Entry{message, wParam, GetCurrentThreadId()});
    }
    // The entries of these messages, in the order they ran.
    std::vector<Entry> Only(const std::vector<UINT>& messages) const {
        const std::lock_guard lock(mutex_);
        std::vector<Entry> kept;
        for (const Entry& entry : entries_) {
            for (UINT message : messages) {
                if (entry.message == message) {
                    kept.push_back(entry);
                }
            }
        }
        return kept;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

// Logs every message with its thread; WM_USER returns twice its wParam.
inline LRESULT CALLBACK ThreadLoggingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ThreadLog::Instance().Add(message, wParam);
    if (message == WM_USER) {
        return static_cast<LRESULT>(wParam * 2);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Waits (with a generous deadline) until a message sent from another thread
// waits in the calling thread's queue, without taking it.
inline bool WaitForSentMessage() {
    return hostkit::WaitUntil(
        [] { return (HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) != 0; });
}

}  // namespace window_test
