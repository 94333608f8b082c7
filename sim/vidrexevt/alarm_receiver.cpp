#include "alarm_receiver.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "alarm_datagram.h"
#include "vidrexevt.h"

namespace vidrexevt {
namespace {

// The receiver whose thread this is, so calls from inside a listener call
// are told apart from the host's.
thread_local const AlarmReceiver* t_receivingFor = nullptr;

std::string ErrnoText(int error) {
    return std::system_category().message(error);
}

}  // namespace

AlarmReceiver::~AlarmReceiver() {
    if (OnReceivingThread()) {
        // The thread would go on running in a freed object.
        std::fputs("vidrexevt: DeleteAlarmRcv called from inside a listener call\n", stderr);
        std::abort();
    }
    const std::lock_guard control(controlMutex_);
    StopAndJoin();
}

LONG AlarmReceiver::SetPortNo(LONG portNo) {
    if (portNo < 0 || portNo > 65535) {
        return kPortOutOfRange;
    }
    const std::lock_guard state(stateMutex_);
    portNo_ = portNo;
    return kOk;
}

LONG AlarmReceiver::InitListener(IAlarmRcvListener* /*listener*/) {
    return kOk;
}

LONG AlarmReceiver::BoundPort() const {
    const std::lock_guard state(stateMutex_);
    return boundPort_;
}

bool AlarmReceiver::OnReceivingThread() const {
    return t_receivingFor == this;
}

bool AlarmReceiver::StopRequested() const {
    const std::lock_guard state(stateMutex_);
    return stopRequested_;
}

LONG AlarmReceiver::SetListener(IAlarmRcvListener* listener) {
    if (OnReceivingThread()) {
        // Inside a listener call: the loop looks at the flag when the call
        // returns, and a null listener is never called.
        const std::lock_guard state(stateMutex_);
        listener_ = listener;
        stopRequested_ = listener == nullptr;
        return kOk;
    }

    const std::lock_guard control(controlMutex_);
    if (listener == nullptr) {
        StopAndJoin();
        return kOk;
    }
    {
        std::unique_lock state(stateMutex_);
        if (reception_ && !stopRequested_) {
            listener_ = listener;
            deliveryDone_.wait(state, [this] { return !delivering_; });
            return kOk;
        }
    }
    // A run that was stopped from inside a listener call, or that ended on a
    // socket failure, is reclaimed before the next one starts.
    StopAndJoin();
    return Start(listener);
}

LONG AlarmReceiver::Start(IAlarmRcvListener* listener) {
    LONG port = 0;
    {
        const std::lock_guard state(stateMutex_);
        port = portNo_;
    }
    BoundSocket bound = BindLoopbackUdp(static_cast<std::uint16_t>(port));
    if (!bound.socket) {
        return bound.bindFailed ? kBindFailed : kNoSocket;
    }
    auto reception = std::make_unique<Reception>();
    reception->wake = MakeWakeHandle();
    if (!reception->wake) {
        return kNoSocket;
    }
    {
        const std::lock_guard state(stateMutex_);
        listener_ = listener;
        stopRequested_ = false;
        boundPort_ = bound.port;
    }
    try {
        reception->thread = std::thread(&AlarmReceiver::Receive, this, std::move(bound.socket),
                                        reception->wake.get());
    } catch (const std::system_error&) {
        const std::lock_guard state(stateMutex_);
        listener_ = nullptr;
        stopRequested_ = true;
        boundPort_ = 0;
        return kNoThread;
    }
    reception_ = std::move(reception);
    return kOk;
}

void AlarmReceiver::StopAndJoin() {
    {
        const std::lock_guard state(stateMutex_);
        listener_ = nullptr;
        stopRequested_ = true;
        boundPort_ = 0;
    }
    if (!reception_) {
        return;
    }
    Signal(reception_->wake.get());
    reception_->thread.join();
    reception_.reset();
    // A listener call that was in flight may have named a listener again.
    const std::lock_guard state(stateMutex_);
    listener_ = nullptr;
    stopRequested_ = true;
}

void AlarmReceiver::Receive(unique_fd socket, int wake) {
    t_receivingFor = this;
    // One byte more than allowed, and MSG_TRUNC for the real size, so an
    // oversized datagram is told from one that just fits.
    std::vector<char> buffer(kMaxDatagramBytes + 1);
    while (!StopRequested()) {
        pollfd waits[2] = {{socket.get(), POLLIN, 0}, {wake, POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int error = errno;
            Deliver([&](IAlarmRcvListener& listener) {
                listener.OnError(kReceiveFailed,
                                 ("receiving stopped: poll failed: " + ErrnoText(error)).c_str());
            });
            break;
        }
        if (waits[1].revents != 0) {
            break;
        }
        if (waits[0].revents == 0) {
            continue;
        }
        sockaddr_in sender{};
        socklen_t senderLength = sizeof sender;
        const ssize_t received =
            ::recvfrom(socket.get(), buffer.data(), buffer.size(), MSG_TRUNC | MSG_DONTWAIT,
                       reinterpret_cast<sockaddr*>(&sender), &senderLength);
        if (received < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) {
                continue;
            }
            const int error = errno;
            Deliver([&](IAlarmRcvListener& listener) {
                listener.OnError(
                    kReceiveFailed,
                    ("receiving stopped: recvfrom failed: " + ErrnoText(error)).c_str());
            });
            break;
        }
        const auto size = static_cast<std::size_t>(received);
        Handle(std::string_view(buffer.data(), std::min(size, buffer.size())), size,
               sender.sin_addr.s_addr);
    }
    {
        const std::lock_guard state(stateMutex_);
        stopRequested_ = true;
        boundPort_ = 0;
    }
    t_receivingFor = nullptr;
}

void AlarmReceiver::Handle(std::string_view bytes, std::size_t receivedSize, std::uint32_t sender) {
    const ParsedDatagram parsed = ParseAlarmDatagram(bytes, receivedSize);
    if (const auto* error = std::get_if<DatagramError>(&parsed)) {
        Deliver([&](IAlarmRcvListener& listener) {
            listener.OnError(error->code, error->description.c_str());
        });
        return;
    }
    const auto& alarm = std::get<AlarmRecord>(parsed);
    const std::string address = AddressText(sender);
    Deliver([&](IAlarmRcvListener& listener) {
        listener.OnAlarmRcv(alarm.timeDate.c_str(), address.c_str(), alarm.channel, alarm.alarmType,
                            alarm.messageID.c_str(), alarm.messageText.c_str(),
                            alarm.information.c_str());
    });
}

template <typename Call>
void AlarmReceiver::Deliver(Call&& call) {
    IAlarmRcvListener* listener = nullptr;
    {
        const std::lock_guard state(stateMutex_);
        if (stopRequested_ || listener_ == nullptr) {
            return;
        }
        listener = listener_;
        delivering_ = true;
    }
    try {
        std::forward<Call>(call)(*listener);
    } catch (...) {
        // Nothing above this thread could take it; the datagram is done with.
    }
    {
        const std::lock_guard state(stateMutex_);
        delivering_ = false;
    }
    deliveryDone_.notify_all();
}

}  // namespace vidrexevt
