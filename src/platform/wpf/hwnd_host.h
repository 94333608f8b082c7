// The base of a control that hosts a native child window in the host's
// layout. The host places the control with BuildWindow(parent); the base
// asks the derived class for its window (BuildWindowCore), subclasses that
// window so that every message reaches WndProc first, and asks the derived
// class to destroy the window again (DestroyWindowCore) when the window goes
// away or the control is disposed.
//
// Threads: everything here runs on the host's user-interface thread, the one
// that sends the window its messages, with one exception: Dispose may come
// from a thread that BuildWindowCore set going (a timer's handler that
// disposes the control), also while BuildWindow is still publishing the
// window; it then waits until BuildWindow has. Otherwise no member is safe
// to call from another thread.
//
// Lifetime: the base's destructor does not call virtual functions, so it
// cannot run DestroyWindowCore. Call Dispose() before the object is
// destroyed (or from the most derived destructor); a window still built then
// is only unhooked from this object and left to its parent.
#pragma once
#include "platform/seam_guard.h"

#include <mutex>

#include "platform/win32/win32.h"
#include "platform/wpf/handle_ref.h"

namespace wpf {

class HwndHost {
  public:
    virtual ~HwndHost();
    HwndHost(const HwndHost&) = delete;
    HwndHost& operator=(const HwndHost&) = delete;

    // Places the control under parent: calls BuildWindowCore once in the
    // control's life and hooks the returned window. Returns the hosted window,
    // or null when BuildWindowCore gave none (a null or invalid handle: then
    // nothing is hooked and DestroyWindowCore is never called). Later calls,
    // and calls after Dispose, return the current Handle() and build nothing.
    HWND BuildWindow(HWND parent);

    // The hosted window; null before it is built and once it is destroyed.
    // The user-interface thread's view.
    HWND Handle() const { return handle_; }

    // Calls Dispose(true) the first time; later calls do nothing.
    void Dispose();
    bool IsDisposed();

  protected:
    HwndHost() = default;

    // Makes the child window of hwndParent.handle and returns it, with this
    // object as the wrapper. May throw; the exception reaches BuildWindow's
    // caller and nothing is hooked.
    virtual HandleRef BuildWindowCore(HandleRef hwndParent) = 0;
    // Destroys the window built by BuildWindowCore. Called exactly once per
    // built window: from Dispose(true), or, when the window is destroyed from
    // outside (DestroyWindow on it or on an ancestor), while it receives
    // WM_DESTROY (it still exists; a DestroyWindow on it from here does
    // nothing more). Must not throw.
    virtual void DestroyWindowCore(HandleRef hwnd) = 0;
    // Sees every message of the hosted window before the window's own
    // procedure. Setting handled to true keeps the message from the window's
    // procedure, and the result is what the sender gets. Default: unhandled,
    // 0.
    virtual LRESULT WndProc(HWND hwnd, int msg, WPARAM wParam, LPARAM lParam, bool& handled);
    // disposing: true from Dispose(). The base's part calls DestroyWindowCore
    // for a window that is built and not yet destroyed, then unhooks it.
    // Overrides call the base's Dispose(disposing).
    virtual void Dispose(bool disposing);

  private:
    friend struct HwndHostAccess;

    // From the hook: the window is being destroyed from outside.
    void OnHostedWindowDestroying(HWND hwnd);
    // From the hook: the window is gone.
    void OnHostedWindowGone(HWND hwnd);
    void RunDestroyWindowCore();
    void Unhook();
    HWND PublishedHandle();

    // Held by BuildWindow from before BuildWindowCore starts anything until
    // the window is hooked and handle_ set; taken by the teardown to read
    // them, so a teardown on a thread that BuildWindowCore started sees the
    // window. Recursive: the teardown re-enters through WM_DESTROY.
    std::recursive_mutex publishing_;
    // Guarded by publishing_ where another thread may touch them.
    HWND handle_ = nullptr;
    bool buildAttempted_ = false;
    bool coreDestroyed_ = false;
    bool disposed_ = false;
};

}  // namespace wpf
