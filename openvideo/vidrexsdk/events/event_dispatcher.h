// One Vidrex's event thread: events are queued by any thread and delivered
// one at a time, in order, on the dispatcher's own thread, to the listener
// registered for their route at the moment of delivery. No lock of the
// dispatcher (or of the Vidrex) is held while a listener runs, so a listener
// may call back into the library, even delete the Vidrex.
#pragma once

#include <functional>
#include <memory>
#include <thread>

#include "sdk/app_listener.h"

namespace vidrexsdk {

enum class EventRoute {
    kMain,    // the listener of position 44
    kExport,  // the listener of SetExportListener, else the one of position 44
};

class EventDispatcher {
  public:
    // Runs on the dispatcher thread with the listener that receives it.
    using Event = std::function<void(IAppListener& listener)>;

    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Any thread. The listener is not owned; null unregisters. A delivery to
    // the previous listener may still be in flight when this returns: only
    // Stop waits for deliveries.
    void SetListener(EventRoute route, IAppListener* listener);
    IAppListener* Listener(EventRoute route) const;

    // Any thread. Dropped after Stop, and at delivery when the route has no
    // listener.
    void Post(EventRoute route, Event event);

    // Drops the queued events and ends the thread. From any other thread it
    // waits for a delivery in flight, so no listener runs after it returns;
    // from inside a delivery it lets that delivery finish on its own and
    // returns at once (the thread then ends without touching this object).
    void Stop();

    bool IsDispatcherThread() const;

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

}  // namespace vidrexsdk
