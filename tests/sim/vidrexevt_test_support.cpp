#include "vidrexevt_test_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <ostream>
#include <thread>

namespace vidrexevt_test {

void RecordingListener::OnAlarmRcv(const char* timeDate, const char* ipaddr, LONG channel,
                                   LONG alarmType, const char* messageID, const char* messageText,
                                   const char* information) {
    hostkit::AlarmRecord alarm{timeDate,  ipaddr,      channel,    alarmType,
                               messageID, messageText, information};
    {
        const std::lock_guard lock(mutex_);
        alarms_.push_back(alarm);
    }
    arrived_.notify_all();
    if (onAlarm) {
        onAlarm(alarm);
    }
}

void RecordingListener::OnError(LONG errorCode, const char* description) {
    {
        const std::lock_guard lock(mutex_);
        errors_.push_back({errorCode, description});
    }
    arrived_.notify_all();
    if (onError) {
        onError();
    }
}

std::vector<hostkit::AlarmRecord> RecordingListener::Alarms() const {
    const std::lock_guard lock(mutex_);
    return alarms_;
}

std::vector<hostkit::AlarmErrorRecord> RecordingListener::Errors() const {
    const std::lock_guard lock(mutex_);
    return errors_;
}

bool RecordingListener::WaitForAlarms(std::size_t count) const {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, kDeadline, [&] { return alarms_.size() >= count; });
}

bool RecordingListener::WaitForErrors(std::size_t count) const {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, kDeadline, [&] { return errors_.size() >= count; });
}

namespace {

sockaddr_in Loopback(const char* address, LONG port) {
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, address, &result.sin_addr);
    return result;
}

}  // namespace

UdpSender::UdpSender(const char* sourceAddress) : socket_(::socket(AF_INET, SOCK_DGRAM, 0)) {
    const sockaddr_in source = Loopback(sourceAddress, 0);
    if (::bind(socket_, reinterpret_cast<const sockaddr*>(&source), sizeof source) != 0) {
        ::close(socket_);
        socket_ = -1;
    }
}

UdpSender::~UdpSender() {
    if (socket_ >= 0) {
        ::close(socket_);
    }
}

bool UdpSender::Send(LONG port, std::string_view bytes) const {
    const sockaddr_in target = Loopback("127.0.0.1", port);
    const ssize_t sent = ::sendto(socket_, bytes.data(), bytes.size(), 0,
                                  reinterpret_cast<const sockaddr*>(&target), sizeof target);
    return sent == static_cast<ssize_t>(bytes.size());
}

PortHolder::PortHolder(LONG port) : socket_(::socket(AF_INET, SOCK_DGRAM, 0)) {
    sockaddr_in address = Loopback("127.0.0.1", port);
    socklen_t length = sizeof address;
    if (::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port_ = ntohs(address.sin_port);
    }
}

PortHolder::~PortHolder() {
    if (socket_ >= 0) {
        ::close(socket_);
    }
}

LONG FreePort() {
    return PortHolder().port();
}

bool PortIsFree(LONG port) {
    return PortHolder(port).port() == port;
}

std::string AlarmJson(LONG channel) {
    return R"({"timeDate":"2024-03-07 13:05:09","channel":)" + std::to_string(channel) +
           R"(,"alarmType":1,"messageID":"M-17","messageText":"Motion","information":"zone 3"})";
}

}  // namespace vidrexevt_test
