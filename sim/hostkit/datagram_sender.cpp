#include "hostkit/datagram_sender.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/win32/win32.h"

namespace hostkit {
namespace {

void CloseSocket(int fd) {
    ::close(fd);
}
using unique_socket = unique_any<int, &CloseSocket, -1>;

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

}  // namespace

bool SendDatagram(int port, std::string_view datagram, std::string& error) {
    const unique_socket socket(::socket(AF_INET, SOCK_DGRAM, 0));
    if (!socket) {
        error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    const sockaddr_in address = Loopback(port);
    const ssize_t sent = ::sendto(socket.get(), datagram.data(), datagram.size(), 0,
                                  reinterpret_cast<const sockaddr*>(&address), sizeof address);
    if (sent != static_cast<ssize_t>(datagram.size())) {
        error = std::string("sendto: ") + std::strerror(errno);
        return false;
    }
    return true;
}

int FindFreeUdpPort() {
    const unique_socket socket(::socket(AF_INET, SOCK_DGRAM, 0));
    if (!socket) {
        return 0;
    }
    sockaddr_in address = Loopback(0);
    socklen_t size = sizeof address;
    if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        return 0;
    }
    return ntohs(address.sin_port);
}

}  // namespace hostkit
