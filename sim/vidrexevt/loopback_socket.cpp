#include "loopback_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace vidrexevt {

void CloseDescriptor(int descriptor) {
    ::close(descriptor);
}

BoundSocket BindLoopbackUdp(std::uint16_t port) {
    BoundSocket result;
    unique_fd socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!socket) {
        result.error = errno;
        return result;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        result.error = errno;
        // Set only when bind itself fails, so a refused port can be told from a socket that could
        // not be made.
        result.bindFailed = true;
        return result;
    }
    // For port 0 the kernel picks the number during bind, so it has to be read back.
    socklen_t length = sizeof address;
    if (::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        result.error = errno;
        return result;
    }
    result.port = ntohs(address.sin_port);
    result.socket = std::move(socket);
    return result;
}

unique_fd MakeWakeHandle() {
    return unique_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
}

void Signal(int wakeHandle) {
    const std::uint64_t one = 1;
    // Can only fail when the counter would overflow, and then it is readable.
    [[maybe_unused]] const auto written = ::write(wakeHandle, &one, sizeof one);
}

std::string AddressText(std::uint32_t networkOrderAddress) {
    in_addr address{};
    address.s_addr = networkOrderAddress;
    char text[INET_ADDRSTRLEN] = {};
    if (::inet_ntop(AF_INET, &address, text, sizeof text) == nullptr) {
        return {};
    }
    return text;
}

}  // namespace vidrexevt
