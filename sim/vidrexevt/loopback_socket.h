// The receiver's UDP socket on the loopback address and the means to wake the
// thread that waits on it. The operating system's calls are all behind this
// interface: loopback_socket_posix.cpp (Linux: poll and an eventfd) and
// loopback_socket_winsock.cpp (Windows: Winsock 2 and WSAEventSelect); the
// build compiles one of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vidrexevt {

// Room for the largest UDP datagram over IPv4 (65,507 bytes) and then some,
// so a received size is always the datagram's real size on every system.
inline constexpr std::size_t kReceiveBufferBytes = 65536;

// What the kernel may hold for the receiver before it reads: a burst sent
// without pause is kept until the receiving thread gets to it, instead of
// being dropped at the default size of a few hundred KiB. The system may cap
// it lower (net.core.rmem_max on Linux).
inline constexpr int kKernelBufferBytes = 4 * 1024 * 1024;

class LoopbackSocket {
  public:
    enum class WaitResult { kReadable, kWoken, kFailed };
    enum class ReceiveResult { kDatagram, kNothing, kFailed };

    struct Bound;

    // A UDP socket bound to 127.0.0.1:port (0: a free port the system picks),
    // never to another address. No address reuse, so a port in use fails.
    static Bound Bind(std::uint16_t port);

    // NOLINTNEXTLINE(performance-trivially-destructible): the Winsock file releases Winsock here
    ~LoopbackSocket();
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;

    std::uint16_t Port() const { return port_; }

    // The receiving thread: blocks until a datagram can be read, Wake was
    // called (before or during the wait), or waiting failed (failure() says
    // why).
    WaitResult Wait();
    // The receiving thread: takes one datagram without blocking. On
    // kDatagram, `size` is its size and `sender` the sender's IPv4 address
    // in network order; kNothing when none is waiting.
    ReceiveResult Receive(char* buffer, std::size_t capacity, std::size_t& size,
                          std::uint32_t& sender);
    // The receiving thread, on its way out: frees the port. Wake stays safe
    // to call until the object is destroyed.
    void CloseSocket();

    // Any thread: makes the current and every later Wait return kWoken.
    void Wake();

    // "<call> failed: <reason>" for the last kFailed.
    const std::string& failure() const { return failure_; }

  private:
    struct Handles;  // the system's handles, defined beside the system's calls

    LoopbackSocket(std::unique_ptr<Handles> handles, std::uint16_t port);
    void Fail(const char* call, int error);

    std::unique_ptr<Handles> handles_;
    std::uint16_t port_ = 0;
    std::string failure_;
};

struct LoopbackSocket::Bound {
    std::unique_ptr<LoopbackSocket> socket;  // null when binding failed
    bool bindFailed = false;                 // the port was refused, not the socket
};

}  // namespace vidrexevt
