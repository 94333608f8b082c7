// Turns the bytes of one received datagram into an alarm or into the error
// that OnError reports for it. Pure: no socket, no listener, any thread.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "platform/win32/win32.h"

namespace vidrexevt {

// The values of one alarm as the datagram gave them; absent optional texts
// are empty. The sender's address is not part of it: it never comes from
// the datagram's content.
struct AlarmRecord {
    std::string timeDate;
    LONG channel = 0;
    LONG alarmType = 0;
    std::string messageID;
    std::string messageText;
    std::string information;
};

struct DatagramError {
    LONG code = 0;
    std::string description;
};

using ParsedDatagram = std::variant<AlarmRecord, DatagramError>;

// `bytes` is the whole datagram; `receivedSize` is its real size, which is
// larger than bytes.size() when the datagram did not fit the receive buffer.
// Every fault of the datagram is a DatagramError; the only exception that
// can leave is std::bad_alloc.
ParsedDatagram ParseAlarmDatagram(std::string_view bytes, std::size_t receivedSize);

}  // namespace vidrexevt
