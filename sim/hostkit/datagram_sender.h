// Sends alarm datagrams to the alarm listener's loopback port, as a device
// (or nc, or socat) would.
#pragma once

#include <string>
#include <string_view>

namespace hostkit {

// Sends `datagram` as one UDP datagram to 127.0.0.1:port. Any thread.
bool SendDatagram(int port, std::string_view datagram, std::string& error);

// A UDP port of 127.0.0.1 that is free right now (the system picks it), or 0.
int FindFreeUdpPort();

}  // namespace hostkit
