// Helpers of the simulated alarm library's tests: a listener that keeps what
// it is told, a UDP sender, and waiting with a generous deadline.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/alarm_rcv.h"

#include "hostkit/alarm_inbox.h"
#include "hostkit/wait_until.h"

namespace vidrexevt_test {

// Long enough for a loaded machine under a sanitizer; waits end as soon as
// their condition holds.
inline constexpr std::chrono::seconds kDeadline{10};

using hostkit::WaitUntil;

// Copies what it receives. The hooks run inside the call, on the receiving
// thread; set them before the listener is handed to a receiver.
class RecordingListener final : public IAlarmRcvListener {
  public:
    RecordingListener() = default;
    ~RecordingListener() = default;

    void OnAlarmRcv(const char* timeDate, const char* ipaddr, LONG channel, LONG alarmType,
                    const char* messageID, const char* messageText,
                    const char* information) override;
    void OnError(LONG errorCode, const char* description) override;

    std::vector<hostkit::AlarmRecord> Alarms() const;
    std::vector<hostkit::AlarmErrorRecord> Errors() const;
    // True once at least `count` alarms (errors) have arrived.
    bool WaitForAlarms(std::size_t count) const;
    bool WaitForErrors(std::size_t count) const;

    std::function<void(const hostkit::AlarmRecord&)> onAlarm;
    std::function<void()> onError;

  private:
    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    std::vector<hostkit::AlarmRecord> alarms_;
    std::vector<hostkit::AlarmErrorRecord> errors_;
};

// A UDP socket that sends to 127.0.0.1, from `sourceAddress`.
class UdpSender {
  public:
    explicit UdpSender(const char* sourceAddress = "127.0.0.1");
    ~UdpSender();
    UdpSender(const UdpSender&) = delete;
    UdpSender& operator=(const UdpSender&) = delete;

    // True when the whole datagram went out.
    bool Send(LONG port, std::string_view bytes) const;

  private:
    int socket_ = -1;
};

// Holds a UDP port of 127.0.0.1 (0: a free one) while it lives; port() is 0
// when the port could not be bound.
class PortHolder {
  public:
    explicit PortHolder(LONG port = 0);
    ~PortHolder();
    PortHolder(const PortHolder&) = delete;
    PortHolder& operator=(const PortHolder&) = delete;
    LONG port() const { return port_; }

  private:
    int socket_ = -1;
    LONG port_ = 0;
};

// A port that was free a moment ago.
LONG FreePort();
bool PortIsFree(LONG port);

struct ReceiverDeleter {
    void operator()(IAlarmRcv* receiver) const { DeleteAlarmRcv(receiver); }
};
using ReceiverPtr = std::unique_ptr<IAlarmRcv, ReceiverDeleter>;

// An alarm datagram with the given channel and the other fields fixed.
std::string AlarmJson(LONG channel);

}  // namespace vidrexevt_test
