// The one guard that every handler which calls out to the host or to a
// closed library wraps its body in. A framework exception (thrown by
// pointer, caught as CException*) ends the body there; the guard logs
// "Exception occur: <its message>" under the handler's own method name,
// releases the exception and returns normally, because nothing may unwind
// into the library or the host that called the handler. Exceptions of any
// other kind pass on untouched: callers that want more handlers (the
// player's window steps) put theirs around this one.
//
// Threads: none of its own; runs the body on the calling thread. The body
// may do anything, including throwing.
#pragma once

#include <utility>

#include "log/utilities.h"
#include "platform/afx/afx.h"
#include "platform/win32/win32.h"

namespace exception_guard_detail {

// The catcher's release call, as the owner's release function.
inline void DeleteException(CException* exception) {
    exception->Delete();
}
using unique_exception = unique_any<CException*, &DeleteException>;

// The size of the message buffer the handlers have always used.
inline constexpr UINT kMessageChars = 255;

}  // namespace exception_guard_detail

template <typename Body>
void GuardCException(const wchar_t* method, Body&& body) {
    try {
        std::forward<Body>(body)();
    } catch (CException* thrown) {
        // Owned from here, so it is released even if logging throws.
        const exception_guard_detail::unique_exception exception(thrown);
        wchar_t text[exception_guard_detail::kMessageChars] = {};
        if (exception) {
            exception->GetErrorMessage(text, exception_guard_detail::kMessageChars);
        }
        CString message;
        message.Format(L"Exception occur: %s", text);
        Utilities::WriteException(message, method);
    }
}
