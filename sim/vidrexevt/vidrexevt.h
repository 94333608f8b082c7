// What the simulated alarm library offers beyond the vendor's interface
// (sdk/alarm_rcv.h): the results its operations return, the codes of the
// errors it reports through IAlarmRcvListener::OnError, and a way to learn
// the port it is receiving on. README.md beside this file describes the
// datagram form for host developers.
#pragma once

#include <cstddef>

#include "platform/win32/types.h"
#include "sdk/alarm_rcv.h"
#include "sdk/export.h"

namespace vidrexevt {

// Results of SetPortNo, SetListener and InitListener.
inline constexpr LONG kOk = 0;
// SetPortNo: not in 0..65535. SetListener: the last SetPortNo was refused.
inline constexpr LONG kPortOutOfRange = 1;
inline constexpr LONG kNoSocket = 2;    // SetListener: no socket or wake-up handle
inline constexpr LONG kBindFailed = 3;  // SetListener: the port cannot be bound
inline constexpr LONG kNoThread = 4;    // SetListener: the receiving thread cannot start

// errorCode values handed to OnError. Every one but kReceiveFailed concerns
// one datagram, which is dropped; the receiver goes on.
inline constexpr LONG kNotJson = 1;
inline constexpr LONG kNotAnObject = 2;
inline constexpr LONG kMissingField = 3;
inline constexpr LONG kWrongFieldType = 4;
inline constexpr LONG kOutOfRange = 5;
inline constexpr LONG kTooLarge = 6;
inline constexpr LONG kContainsNul = 7;
inline constexpr LONG kReceiveFailed = 8;  // the socket failed; reception has ended
inline constexpr LONG kNotHandled = 9;     // the datagram could not be handled (no memory)

// Larger datagrams are reported with kTooLarge.
inline constexpr std::size_t kMaxDatagramBytes = 8192;

}  // namespace vidrexevt

// The port the receiver is bound to while it receives (the one the system
// chose when SetPortNo was given 0), or 0 when it does not receive or the
// receiver is null. Any thread, also from inside a listener call.
VIDREX_API LONG VidrexEvtBoundPort(IAlarmRcv* receiver);
