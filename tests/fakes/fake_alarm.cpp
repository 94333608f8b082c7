// The fake alarm library: GetAlarmRcv/DeleteAlarmRcv and the receiver behind
// them, recording every call. SetListener and delivery exclude each other,
// as the real receiver promises: once SetListener(null) has returned, no
// call reaches the old listener.
#include <condition_variable>
#include <map>
#include <mutex>
#include <shared_mutex>

#include "fakes/fake_sdk.h"
#include "fakes/recorder.h"
#include "sdk/alarm_rcv.h"

namespace fakes {
namespace {

class FakeAlarmRcv;

// A reader/writer lock for std::shared_lock and std::unique_lock. Not
// std::shared_mutex: on mingw that is winpthreads' rwlock, which fails its
// own assertion now and then when many readers come and go at once.
class DeliveryGate {
  public:
    void lock_shared() {
        std::unique_lock lock(mutex_);
        // A waiting writer goes first, so steady deliveries cannot starve
        // SetListener.
        changed_.wait(lock, [this] { return !exclusive_ && writersWaiting_ == 0; });
        ++readers_;
    }
    // Notified under the lock: the last reader's release may let a waiting
    // DeleteAlarmRcv destroy the gate as soon as the lock is free.
    void unlock_shared() {
        const std::lock_guard lock(mutex_);
        --readers_;
        changed_.notify_all();
    }
    void lock() {
        std::unique_lock lock(mutex_);
        ++writersWaiting_;
        changed_.wait(lock, [this] { return !exclusive_ && readers_ == 0; });
        --writersWaiting_;
        exclusive_ = true;
    }
    void unlock() {
        const std::lock_guard lock(mutex_);
        exclusive_ = false;
        changed_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int readers_ = 0;
    int writersWaiting_ = 0;
    bool exclusive_ = false;
};

std::mutex& RegistryMutex() {
    static std::mutex mutex;
    return mutex;
}
std::map<int, FakeAlarmRcv*>& Registry() {
    static std::map<int, FakeAlarmRcv*> registry;
    return registry;
}

class FakeAlarmRcv final : public IAlarmRcv {
  public:
    FakeAlarmRcv() : id_(Recorder::Get().NextObjectId(Kind::AlarmRcv)) {}
    ~FakeAlarmRcv() = default;

    int Id() const { return id_; }

    LONG SetPortNo(LONG portNo) override { return Simple("SetPortNo", {portNo}); }
    LONG SetListener(IAlarmRcvListener* listener) override {
        {
            std::unique_lock lock(listenerGate);
            listener_ = listener;
        }
        return Simple("SetListener", {static_cast<const void*>(listener)});
    }
    LONG InitListener(IAlarmRcvListener* listener) override {
        return Simple("InitListener", {static_cast<const void*>(listener)});
    }

    IAlarmRcvListener* Listener() {
        std::shared_lock lock(listenerGate);
        return listener_;
    }

    // Held shared while an event is delivered, exclusively while the listener
    // changes.
    DeliveryGate listenerGate;
    IAlarmRcvListener* listener_ = nullptr;

  private:
    LONG Simple(const char* op, std::vector<Arg> args) {
        Recorder& recorder = Recorder::Get();
        recorder.Record(Kind::AlarmRcv, id_, op, std::move(args));
        recorder.RunHook(op);
        return recorder.ResultFor(op);
    }
    int id_;
};

// Finds the receiver and delivers to its listener. The registry lock is
// released before the delivery so that deliveries from several threads run
// at once; the receiver's shared lock keeps SetListener out meanwhile, and
// DeleteAlarmRcv waits for it.
template <typename Deliver>
bool WithListener(int receiver, Deliver deliver) {
    std::shared_lock<DeliveryGate> hold;
    FakeAlarmRcv* fake = nullptr;
    {
        std::lock_guard lock(RegistryMutex());
        auto found = Registry().find(receiver);
        if (found == Registry().end()) {
            return false;
        }
        fake = found->second;
        hold = std::shared_lock(fake->listenerGate);
    }
    if (fake->listener_ == nullptr) {
        return false;
    }
    deliver(*fake->listener_);
    return true;
}

}  // namespace

IAlarmRcvListener* AlarmListenerOf(int receiver) {
    std::lock_guard lock(RegistryMutex());
    auto found = Registry().find(receiver);
    return found != Registry().end() ? found->second->Listener() : nullptr;
}

bool DeliverAlarm(int receiver, const char* timeDate, const char* ipaddr, LONG channel,
                  LONG alarmType, const char* messageID, const char* messageText,
                  const char* information) {
    return WithListener(receiver, [&](IAlarmRcvListener& listener) {
        listener.OnAlarmRcv(timeDate, ipaddr, channel, alarmType, messageID, messageText,
                            information);
    });
}

bool DeliverAlarmError(int receiver, LONG errorCode, const char* description) {
    return WithListener(
        receiver, [&](IAlarmRcvListener& listener) { listener.OnError(errorCode, description); });
}

}  // namespace fakes

using fakes::Kind;
using fakes::Recorder;

IAlarmRcv* GetAlarmRcv() {
    if (Recorder::Get().ConsumeFactoryFailure(Kind::AlarmRcv)) {
        return nullptr;
    }
    auto* receiver = new fakes::FakeAlarmRcv();  // released by DeleteAlarmRcv
    {
        std::lock_guard lock(fakes::RegistryMutex());
        fakes::Registry()[receiver->Id()] = receiver;
    }
    Recorder::Get().AddLive(Kind::AlarmRcv, 1);
    return receiver;
}

void DeleteAlarmRcv(IAlarmRcv* receiver) {
    if (receiver == nullptr) {
        return;
    }
    auto* fake = static_cast<fakes::FakeAlarmRcv*>(receiver);
    Recorder::Get().Record(Kind::AlarmRcv, fake->Id(), "DeleteAlarmRcv", {});
    {
        std::lock_guard lock(fakes::RegistryMutex());
        fakes::Registry().erase(fake->Id());
    }
    // Wait for deliveries in flight.
    { std::unique_lock wait(fake->listenerGate); }
    Recorder::Get().AddLive(Kind::AlarmRcv, -1);
    delete fake;
}
