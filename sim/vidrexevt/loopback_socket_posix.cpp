// The loopback socket on Linux: a UDP socket and an eventfd, waited on
// together with poll.
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "loopback_socket.h"

namespace vidrexevt {
namespace {

// Owns one file descriptor and closes it on destruction. Copying is deleted because two owners
// would close the same number twice, and the second close could hit a descriptor opened in
// between.
class Descriptor {
  public:
    Descriptor() = default;
    ~Descriptor() { Close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    void Reset(int fd) {
        Close();
        fd_ = fd;
    }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    void Close() {
        // 0 is a valid descriptor, so only negative values count as empty. The exchange leaves -1
        // behind, which turns a later Close, such as the destructor's after CloseSocket, into a
        // no-op.
        if (fd_ >= 0) {
            ::close(std::exchange(fd_, -1));
        }
    }

  private:
    int fd_ = -1;
};

}  // namespace

struct LoopbackSocket::Handles {
    Descriptor socket;
    Descriptor wake;  // an eventfd, readable once Wake has written to it
};

LoopbackSocket::LoopbackSocket(std::unique_ptr<Handles> handles, std::uint16_t port)
    : handles_(std::move(handles)), port_(port) {}

// Defaulted here rather than in the header because unique_ptr can delete Handles only where the
// type is complete.
LoopbackSocket::~LoopbackSocket() = default;

LoopbackSocket::Bound LoopbackSocket::Bind(std::uint16_t port) {
    Bound result;
    auto handles = std::make_unique<Handles>();
    handles->socket.Reset(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    handles->wake.Reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    // Returns with bindFailed still false, which tells the caller that a handle was missing and
    // not that the port was refused.
    if (!handles->socket || !handles->wake) {
        return result;
    }
    // A smaller buffer than asked for (the system's cap) still receives.
    const int bufferBytes = kKernelBufferBytes;
    ::setsockopt(handles->socket.get(), SOL_SOCKET, SO_RCVBUF, &bufferBytes, sizeof bufferBytes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(handles->socket.get(), reinterpret_cast<const sockaddr*>(&address),
               sizeof address) != 0) {
        result.bindFailed = true;
        return result;
    }
    socklen_t length = sizeof address;
    if (::getsockname(handles->socket.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return result;
    }
    // The constructor is private, so make_unique could not call it. The port comes from
    // getsockname and is the real one even when 0 was asked for.
    result.socket.reset(new LoopbackSocket(std::move(handles), ntohs(address.sin_port)));
    return result;
}

void LoopbackSocket::Fail(const char* call, int error) {
    failure_ = std::string(call) + " failed: " + std::system_category().message(error);
}

LoopbackSocket::WaitResult LoopbackSocket::Wait() {
    for (;;) {
        pollfd waits[2] = {{handles_->socket.get(), POLLIN, 0}, {handles_->wake.get(), POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail("poll", errno);
            return WaitResult::kFailed;
        }
        // Tested before the socket, so a stop wins over waiting datagrams. Nothing here reads the
        // eventfd, so once written it stays readable and later waits return kWoken too.
        if (waits[1].revents != 0) {
            return WaitResult::kWoken;
        }
        // Error conditions count as readable as well; the recvfrom that follows then picks up the
        // error.
        if (waits[0].revents != 0) {
            return WaitResult::kReadable;
        }
    }
}

LoopbackSocket::ReceiveResult LoopbackSocket::Receive(char* buffer, std::size_t capacity,
                                                      std::size_t& size, std::uint32_t& sender) {
    for (;;) {
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        // With MSG_TRUNC the result is the datagram's full size even when the buffer is smaller,
        // so the size can exceed capacity while only capacity bytes were written.
        const ssize_t received = ::recvfrom(handles_->socket.get(), buffer, capacity, MSG_TRUNC,
                                            reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (received >= 0) {
            size = static_cast<std::size_t>(received);
            sender = from.sin_addr.s_addr;
            return ReceiveResult::kDatagram;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return ReceiveResult::kNothing;
        }
        Fail("recvfrom", errno);
        return ReceiveResult::kFailed;
    }
}

// Leaves the eventfd open, so another thread can still call Wake after the port has been freed.
void LoopbackSocket::CloseSocket() {
    handles_->socket.Close();
}

void LoopbackSocket::Wake() {
    const std::uint64_t one = 1;
    // Can only fail when the counter would overflow, and then it is readable.
    [[maybe_unused]] const auto written = ::write(handles_->wake.get(), &one, sizeof one);
}

}  // namespace vidrexevt
