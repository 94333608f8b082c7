// The descriptors the receiver owns: its UDP socket on the loopback address
// and the wake-up handle that ends a wait on it. Linux calls only here.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win32/win32.h"

namespace vidrexevt {

void CloseDescriptor(int descriptor);
using unique_fd = unique_any<int, &CloseDescriptor, -1>;

struct BoundSocket {
    unique_fd socket;
    std::uint16_t port = 0;   // the port actually bound
    int error = 0;            // errno of the failed step when socket is empty
    bool bindFailed = false;  // the failed step was bind, not socket creation
};

// A UDP socket bound to 127.0.0.1:port (0: a free port the system picks),
// never to another address. No SO_REUSEADDR, so a port in use fails.
BoundSocket BindLoopbackUdp(std::uint16_t port);

// An eventfd: Signal makes it readable until closed.
unique_fd MakeWakeHandle();
void Signal(int wakeHandle);

// The dotted form of an IPv4 address in network order.
std::string AddressText(std::uint32_t networkOrderAddress);

}  // namespace vidrexevt
