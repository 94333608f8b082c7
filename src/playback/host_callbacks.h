// The host's callbacks as the playback engine and the clip exporter hold
// them: a function and the context the host gave with it, called as
// function(context, arguments...). None returns anything; a callback
// without a function is never called. The player's faces make them (the
// C++ class from its callables, the flat interface from the host's record
// and context); the clip exporter's plain C functions, which carry no
// context, are reached through their own slot (ThroughPlain).
//
// Threads: a callback is copied on its owner's thread and called on the
// library's or the timer's threads; what the context points to must stay
// valid until the sink or session holding it is gone.
#pragma once

#include "platform/win32/win32.h"

template <typename... Args>
struct HostCallback {
    using Function = void (*)(void* context, Args... args);

    Function function = nullptr;
    void* context = nullptr;

    explicit operator bool() const { return function != nullptr; }
    void operator()(Args... args) const { function(context, args...); }
};

// Play status or device status: (channel, status).
using HostStatusCallback = HostCallback<LONG, LONG>;
// An error (error, description) or a clip download's progress (status,
// file name): library texts in CP_ACP, valid only during the call.
using HostTextCallback = HostCallback<LONG, const char*>;
// The frame time: (timeZone in minutes, the frame-time text), the text valid
// only during the call.
using HostFrameCallback = HostCallback<LONG, char*>;

// A callback that calls the plain host function kept in slot; none when the
// slot holds none. The slot must outlive the callback.
template <typename... Args, typename Plain>
HostCallback<Args...> ThroughPlain(Plain& slot) {
    if (slot == nullptr) {
        return {};
    }
    return {[](void* context, Args... args) { (*static_cast<Plain*>(context))(args...); }, &slot};
}
