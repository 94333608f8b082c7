#include "alarm_receiver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <system_error>
#include <utility>

#include "alarm_datagram.h"
#include "vidrexevt.h"

namespace vidrexevt {
namespace {

// The receiver whose thread this is, so calls from inside a listener call
// are told apart from the host's.
thread_local const AlarmReceiver* t_receivingFor = nullptr;

std::string AddressText(std::uint32_t networkOrderAddress) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&networkOrderAddress);
    return std::to_string(bytes[0]) + '.' + std::to_string(bytes[1]) + '.' +
           std::to_string(bytes[2]) + '.' + std::to_string(bytes[3]);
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
    const std::lock_guard state(stateMutex_);
    if (portNo < 0 || portNo > 65535) {
        // Forgotten rather than kept: a host that ignores this result must
        // not end up receiving on a port it did not ask for.
        portNo_.reset();
        return kPortOutOfRange;
    }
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
    std::optional<LONG> port;
    {
        const std::lock_guard state(stateMutex_);
        port = portNo_;
    }
    if (!port) {
        return kPortOutOfRange;
    }
    LoopbackSocket::Bound bound = LoopbackSocket::Bind(static_cast<std::uint16_t>(*port));
    if (!bound.socket) {
        return bound.bindFailed ? kBindFailed : kNoSocket;
    }
    auto reception = std::make_unique<Reception>();
    reception->socket = std::move(bound.socket);
    {
        const std::lock_guard state(stateMutex_);
        listener_ = listener;
        stopRequested_ = false;
        boundPort_ = reception->socket->Port();
    }
    try {
        reception->thread = std::thread(&AlarmReceiver::Receive, this, reception->socket.get());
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
    reception_->socket->Wake();
    reception_->thread.join();
    reception_.reset();
    // A listener call that was in flight may have named a listener again.
    const std::lock_guard state(stateMutex_);
    listener_ = nullptr;
    stopRequested_ = true;
}

void AlarmReceiver::Receive(LoopbackSocket* socket) {
    t_receivingFor = this;
    std::vector<char> buffer;
    try {
        buffer.resize(kReceiveBufferBytes);
    } catch (const std::bad_alloc&) {
        ReportStopped("no memory for the receive buffer");
    }
    while (!buffer.empty() && !StopRequested()) {
        const auto waited = socket->Wait();
        if (waited == LoopbackSocket::WaitResult::kWoken) {
            break;
        }
        if (waited == LoopbackSocket::WaitResult::kFailed) {
            ReportStopped(socket->failure());
            break;
        }
        ReceiveWaiting(*socket, buffer);
    }
    socket->CloseSocket();
    {
        const std::lock_guard state(stateMutex_);
        stopRequested_ = true;
        boundPort_ = 0;
    }
    t_receivingFor = nullptr;
}

// Takes every datagram that is waiting, so a burst costs one wait.
void AlarmReceiver::ReceiveWaiting(LoopbackSocket& socket, std::vector<char>& buffer) {
    while (!StopRequested()) {
        std::size_t size = 0;
        std::uint32_t sender = 0;
        switch (socket.Receive(buffer.data(), buffer.size(), size, sender)) {
            case LoopbackSocket::ReceiveResult::kNothing:
                return;
            case LoopbackSocket::ReceiveResult::kFailed:
                ReportStopped(socket.failure());
                return;
            case LoopbackSocket::ReceiveResult::kDatagram:
                Handle(std::string_view(buffer.data(), std::min(size, buffer.size())), size,
                       sender);
                break;
        }
    }
}

// After this the loop ends: the next StopRequested is true.
void AlarmReceiver::ReportStopped(const std::string& reason) {
    try {
        const std::string description = "receiving stopped: " + reason;
        Deliver([&](IAlarmRcvListener& listener) {
            listener.OnError(kReceiveFailed, description.c_str());
        });
    } catch (...) {
        // No memory even for the description; the listener learns nothing.
    }
    const std::lock_guard state(stateMutex_);
    stopRequested_ = true;
}

void AlarmReceiver::Handle(std::string_view bytes, std::size_t receivedSize,
                           std::uint32_t sender) noexcept {
    // Anything thrown here would end the host's process from this thread;
    // the parser reports every fault of the datagram itself, so only the
    // machine (memory) can get as far as the handlers below.
    try {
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
            listener.OnAlarmRcv(alarm.timeDate.c_str(), address.c_str(), alarm.channel,
                                alarm.alarmType, alarm.messageID.c_str(), alarm.messageText.c_str(),
                                alarm.information.c_str());
        });
        return;
    } catch (const std::exception& error) {
        ReportNotHandled(error.what());
    } catch (...) {
        ReportNotHandled("unknown failure");
    }
}

void AlarmReceiver::ReportNotHandled(const char* reason) noexcept {
    try {
        const std::string description = std::string("datagram could not be handled: ") + reason;
        Deliver([&](IAlarmRcvListener& listener) {
            listener.OnError(kNotHandled, description.c_str());
        });
    } catch (...) {
        // Not even the description fits; the datagram is dropped unseen.
    }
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
