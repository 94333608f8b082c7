#include "events/event_dispatcher.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

namespace vidrexsdk {

// Everything the thread touches lives here and is shared with the thread, so
// a thread that outlives its dispatcher (Stop from inside a delivery) still
// finds it.
struct EventDispatcher::Shared {
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::pair<EventRoute, Event>> queue;
    IAppListener* mainListener = nullptr;
    IAppListener* exportListener = nullptr;
    bool stopping = false;

    IAppListener* ListenerLocked(EventRoute route) const {
        if (route == EventRoute::kExport && exportListener != nullptr) {
            return exportListener;
        }
        return mainListener;
    }

    void Run() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || !queue.empty(); });
            if (stopping) {
                return;
            }
            auto [route, event] = std::move(queue.front());
            queue.pop_front();
            IAppListener* listener = ListenerLocked(route);
            if (listener == nullptr) {
                continue;
            }
            lock.unlock();
            event(*listener);
            // The event's captures go before the lock is taken again, so
            // nothing of the host's runs under it.
            event = nullptr;
            lock.lock();
        }
    }
};

EventDispatcher::EventDispatcher() : shared_(std::make_shared<Shared>()) {
    thread_ = std::thread([shared = shared_] { shared->Run(); });
}

EventDispatcher::~EventDispatcher() {
    Stop();
}

void EventDispatcher::SetListener(EventRoute route, IAppListener* listener) {
    const std::lock_guard lock(shared_->mutex);
    (route == EventRoute::kMain ? shared_->mainListener : shared_->exportListener) = listener;
}

IAppListener* EventDispatcher::Listener(EventRoute route) const {
    const std::lock_guard lock(shared_->mutex);
    return route == EventRoute::kMain ? shared_->mainListener : shared_->exportListener;
}

void EventDispatcher::Post(EventRoute route, Event event) {
    {
        const std::lock_guard lock(shared_->mutex);
        if (shared_->stopping) {
            return;
        }
        shared_->queue.emplace_back(route, std::move(event));
    }
    shared_->wake.notify_one();
}

void EventDispatcher::Stop() {
    std::deque<std::pair<EventRoute, Event>> dropped;
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
        dropped.swap(shared_->queue);
    }
    shared_->wake.notify_one();
    if (!thread_.joinable()) {
        return;
    }
    if (IsDispatcherThread()) {
        // Joining would wait for this very call to return.
        thread_.detach();
    } else {
        thread_.join();
    }
}

bool EventDispatcher::IsDispatcherThread() const {
    return std::this_thread::get_id() == thread_.get_id();
}

}  // namespace vidrexsdk
