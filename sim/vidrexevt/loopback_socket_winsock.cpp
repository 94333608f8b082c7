// The loopback socket on Windows: a Winsock 2 UDP socket whose arrivals set
// an event (WSAEventSelect), waited on together with a second event that
// Wake sets. Link with ws2_32.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <winsock2.h>

#include <string>
#include <utility>

#include "loopback_socket.h"

namespace vidrexevt {
namespace {

// One Winsock user: every socket keeps the library started while it lives.
class WinsockUse {
  public:
    WinsockUse() {
        WSADATA data{};
        started_ = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }
    ~WinsockUse() {
        if (started_) {
            ::WSACleanup();
        }
    }
    WinsockUse(const WinsockUse&) = delete;
    WinsockUse& operator=(const WinsockUse&) = delete;
    explicit operator bool() const { return started_; }

  private:
    bool started_ = false;
};

class Socket {
  public:
    Socket() = default;
    ~Socket() { Close(); }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    void Reset(SOCKET socket) {
        Close();
        socket_ = socket;
    }
    SOCKET get() const { return socket_; }
    explicit operator bool() const { return socket_ != INVALID_SOCKET; }
    void Close() {
        if (socket_ != INVALID_SOCKET) {
            ::closesocket(std::exchange(socket_, INVALID_SOCKET));
        }
    }

  private:
    SOCKET socket_ = INVALID_SOCKET;
};

class Event {
  public:
    Event() : event_(::WSACreateEvent()) {}
    ~Event() {
        if (event_ != WSA_INVALID_EVENT) {
            ::WSACloseEvent(event_);
        }
    }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    WSAEVENT get() const { return event_; }
    explicit operator bool() const { return event_ != WSA_INVALID_EVENT; }

  private:
    WSAEVENT event_;
};

std::string ErrorText(int error) {
    char* text = nullptr;
    const DWORD length = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length > 0 ? std::string(text, length) : std::string();
    if (text != nullptr) {
        ::LocalFree(text);
    }
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.')) {
        message.pop_back();
    }
    return message.empty() ? "error " + std::to_string(error) : message;
}

}  // namespace

// Members in this order so the socket closes before Winsock is let go.
struct LoopbackSocket::Handles {
    WinsockUse winsock;
    Event arrival;  // set by Winsock when a datagram is waiting
    Event wake;     // set by Wake, never reset
    Socket socket;
};

LoopbackSocket::LoopbackSocket(std::unique_ptr<Handles> handles, std::uint16_t port)
    : handles_(std::move(handles)), port_(port) {}

LoopbackSocket::~LoopbackSocket() = default;

LoopbackSocket::Bound LoopbackSocket::Bind(std::uint16_t port) {
    Bound result;
    auto handles = std::make_unique<Handles>();
    if (!handles->winsock || !handles->arrival || !handles->wake) {
        return result;
    }
    handles->socket.Reset(::WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0,
                                       WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT));
    if (!handles->socket) {
        return result;
    }
    // Without it another program could bind the same port over ours.
    BOOL exclusive = TRUE;
    ::setsockopt(handles->socket.get(), SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
                 reinterpret_cast<const char*>(&exclusive), sizeof exclusive);
    // A smaller buffer than asked for still receives.
    const int bufferBytes = kKernelBufferBytes;
    ::setsockopt(handles->socket.get(), SOL_SOCKET, SO_RCVBUF,
                 reinterpret_cast<const char*>(&bufferBytes), sizeof bufferBytes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = ::htons(port);
    address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
    if (::bind(handles->socket.get(), reinterpret_cast<const sockaddr*>(&address),
               sizeof address) != 0) {
        result.bindFailed = true;
        return result;
    }
    int length = sizeof address;
    if (::getsockname(handles->socket.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return result;
    }
    // Also makes the socket non-blocking.
    if (::WSAEventSelect(handles->socket.get(), handles->arrival.get(), FD_READ) != 0) {
        return result;
    }
    result.socket.reset(new LoopbackSocket(std::move(handles), ::ntohs(address.sin_port)));
    return result;
}

void LoopbackSocket::Fail(const char* call, int error) {
    failure_ = std::string(call) + " failed: " + ErrorText(error);
}

LoopbackSocket::WaitResult LoopbackSocket::Wait() {
    // The wake event first: a stop wins over waiting datagrams.
    const WSAEVENT events[2] = {handles_->wake.get(), handles_->arrival.get()};
    const DWORD which = ::WSAWaitForMultipleEvents(2, events, FALSE, WSA_INFINITE, FALSE);
    if (which == WSA_WAIT_EVENT_0) {
        return WaitResult::kWoken;
    }
    if (which == WSA_WAIT_EVENT_0 + 1) {
        // Reset before reading: a datagram left after the reads sets it again.
        ::WSAResetEvent(handles_->arrival.get());
        return WaitResult::kReadable;
    }
    Fail("WSAWaitForMultipleEvents", ::WSAGetLastError());
    return WaitResult::kFailed;
}

LoopbackSocket::ReceiveResult LoopbackSocket::Receive(char* buffer, std::size_t capacity,
                                                      std::size_t& size, std::uint32_t& sender) {
    for (;;) {
        sockaddr_in from{};
        int fromLength = sizeof from;
        const int received = ::recvfrom(handles_->socket.get(), buffer, static_cast<int>(capacity),
                                        0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (received != SOCKET_ERROR) {
            size = static_cast<std::size_t>(received);
            sender = from.sin_addr.s_addr;
            return ReceiveResult::kDatagram;
        }
        const int error = ::WSAGetLastError();
        switch (error) {
            case WSAEWOULDBLOCK:
                return ReceiveResult::kNothing;
            case WSAEMSGSIZE:
                // Cut to the buffer; larger than any buffer's worth of alarm.
                size = capacity + 1;
                sender = from.sin_addr.s_addr;
                return ReceiveResult::kDatagram;
            case WSAECONNRESET:
                // An ICMP answer to some earlier send; nothing was received.
                continue;
            default:
                Fail("recvfrom", error);
                return ReceiveResult::kFailed;
        }
    }
}

void LoopbackSocket::CloseSocket() {
    handles_->socket.Close();
}

void LoopbackSocket::Wake() {
    ::WSASetEvent(handles_->wake.get());
}

}  // namespace vidrexevt
