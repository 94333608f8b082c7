// The receiver behind GetAlarmRcv: alarms arrive as JSON datagrams on a UDP
// port of 127.0.0.1 and reach the listener on the receiver's own thread.
//
// Threads. SetPortNo, SetListener and InitListener may be called from any
// one thread at a time (the host's), and also from inside a listener call on
// the receiving thread. OnAlarmRcv and OnError run on the receiving thread,
// one at a time, with no lock of the receiver held, so a listener may call
// back into the receiver. Texts handed to the listener are valid for the
// length of the call.
//
// Lifecycle.
// - SetListener(listener) while not receiving binds the port last given to
//   SetPortNo (0, the default: a free port, see VidrexEvtBoundPort) and
//   starts the receiving thread. A bind failure returns kBindFailed and
//   starts nothing. After SetPortNo refused a port (not in 0..65535), it
//   returns kPortOutOfRange and starts nothing until SetPortNo is given a
//   port in range: the receiver never picks a port the host did not ask for.
// - SetListener(other) while receiving switches the listener without
//   rebinding (a changed port takes effect at the next start). From the
//   host's thread it returns once a call to the old listener in flight has
//   finished, so the old listener gets no call after it returns.
// - SetListener(null) from the host's thread stops the thread and joins it:
//   once it returns, no call reaches any listener and the port is free.
//   From inside a listener call it cannot join its own thread: it returns at
//   once, no further call is made, and the thread ends (freeing the port)
//   when the call returns. SetListener(listener) later in the same call
//   takes the stop back.
// - DeleteAlarmRcv stops as SetListener(null) does; it must not be called
//   from inside a listener call.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "loopback_socket.h"
#include "sdk/alarm_rcv.h"

namespace vidrexevt {

class AlarmReceiver final : public IAlarmRcv {
  public:
    AlarmReceiver() = default;
    ~AlarmReceiver();
    AlarmReceiver(const AlarmReceiver&) = delete;
    AlarmReceiver& operator=(const AlarmReceiver&) = delete;

    LONG SetPortNo(LONG portNo) override;
    LONG SetListener(IAlarmRcvListener* listener) override;
    // Accepted for the vendor's call sequence (InitListener, then
    // SetListener with the same listener); it neither starts reception nor
    // names the listener, which is always the one given to SetListener.
    LONG InitListener(IAlarmRcvListener* listener) override;

    LONG BoundPort() const;

  private:
    // One run of the receiving thread. The thread closes the socket on its
    // way out, so the port is free once the thread has ended; the object
    // (and its wake-up) lives until the thread is joined.
    struct Reception {
        std::unique_ptr<LoopbackSocket> socket;
        std::thread thread;
    };

    bool OnReceivingThread() const;
    LONG Start(IAlarmRcvListener* listener);
    void StopAndJoin();
    void Receive(LoopbackSocket* socket);
    void ReceiveWaiting(LoopbackSocket& socket, std::vector<char>& buffer);
    // Never throws: whatever goes wrong with one datagram reaches OnError.
    void Handle(std::string_view bytes, std::size_t receivedSize, std::uint32_t sender) noexcept;
    void ReportNotHandled(const char* reason) noexcept;
    void ReportStopped(const std::string& reason);
    template <typename Call>
    void Deliver(Call&& call);
    bool StopRequested() const;

    // Serialises start and stop on the host's side; held while joining, so
    // never taken on the receiving thread.
    std::mutex controlMutex_;
    std::unique_ptr<Reception> reception_;  // guarded by controlMutex_

    // Guards what both threads read; never held during a listener call.
    mutable std::mutex stateMutex_;
    std::condition_variable deliveryDone_;
    IAlarmRcvListener* listener_ = nullptr;
    bool stopRequested_ = true;       // no further delivery; the thread ends after the current one
    bool delivering_ = false;         // a listener call is in flight
    std::optional<LONG> portNo_ = 0;  // empty after SetPortNo refused a port
    LONG boundPort_ = 0;
};

}  // namespace vidrexevt
