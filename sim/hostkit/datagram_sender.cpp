/*
 * Sends single UDP datagrams to a port on this machine's loopback interface, and asks the system
 * for a port that is free. The Windows and POSIX branches define the same few names, so the code
 * after them is written once. Each public function opens its own socket through NewUdpSocket,
 * which on Windows first makes sure Winsock has started.
 */
#include "hostkit/datagram_sender.h"

#if defined(_WIN32)
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/win32/win32.h"

namespace hostkit {
namespace {

#if defined(_WIN32)
using NativeSocket = SOCKET;
constexpr NativeSocket kNoSocket = INVALID_SOCKET;
void CloseSocket(NativeSocket socket) {
    ::closesocket(socket);
}
std::string LastSocketError() {
    return "Winsock error " + std::to_string(::WSAGetLastError());
}
// Winsock wants one start per user; a process-wide one that is never undone
// is what a host that sends now and then needs.
bool StartSockets() {
    // The initializer runs once even if threads race here, and its result is kept: after a failed
    // start, later calls return false without another try.
    static const bool started = [] {
        WSADATA data{};
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}
#else
using NativeSocket = int;
constexpr NativeSocket kNoSocket = -1;
void CloseSocket(NativeSocket socket) {
    ::close(socket);
}
std::string LastSocketError() {
    return std::generic_category().message(errno);
}
bool StartSockets() {
    return true;
}
#endif
using unique_socket = unique_any<NativeSocket, &CloseSocket, kNoSocket>;

NativeSocket NewUdpSocket() {
    return StartSockets() ? ::socket(AF_INET, SOCK_DGRAM, 0) : kNoSocket;
}

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

}  // namespace

bool SendDatagram(int port, std::string_view datagram, std::string& error) {
    const unique_socket socket(NewUdpSocket());
    if (!socket) {
        error = "socket: " + LastSocketError();
        return false;
    }
    const sockaddr_in address = Loopback(port);
    const auto sent = ::sendto(socket.get(), datagram.data(), static_cast<int>(datagram.size()), 0,
                               reinterpret_cast<const sockaddr*>(&address), sizeof address);
    // An empty datagram succeeds with 0 bytes sent. Success means the system accepted the
    // datagram, not that a listener received it.
    if (sent < 0 || static_cast<std::size_t>(sent) != datagram.size()) {
        error = "sendto: " + LastSocketError();
        return false;
    }
    return true;
}

int FindFreeUdpPort() {
    const unique_socket socket(NewUdpSocket());
    if (!socket) {
        return 0;
    }
    sockaddr_in address = Loopback(0);
    socklen_t size = sizeof address;
    // Binding to port 0 lets the system choose, and getsockname reads the choice back. The port
    // isn't reserved once the socket closes, so callers should bind it soon.
    if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        return 0;
    }
    return ntohs(address.sin_port);
}

}  // namespace hostkit
