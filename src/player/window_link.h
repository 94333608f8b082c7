// WindowLink: what a player's window and its player share. The window's own
// hook (a subclass of the class's procedure) reaches the player through it
// for the wheel zoom and for a destruction from outside; the player lets go
// of it when it tears down, on whichever thread, and hands the window's end
// to the window's own thread with a message private to the class, which the
// hook answers by destroying the window and unregistering the class there.
//
// Threads: the hook runs on the window's thread. Detach may come from any
// thread: it waits until a hook call that is using the player has returned
// (those run the wheel zoom and never wait for another thread), except on
// the window's own thread, where such a call is the caller.
//
// Lifetime: shared by the player and the window (the window holds a heap
// copy of the shared pointer in its GWLP_USERDATA and frees it at
// WM_NCDESTROY), so either may go first.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/win32/win32.h"

namespace TarvelMediaControl {

class PlayerControl;

class WindowLink {
  public:
    // Subclasses window so that its messages reach control before the
    // class's procedure. On the window's thread.
    static std::shared_ptr<WindowLink> Hook(HWND window, PlayerControl* control);
    // Asks the window's thread to destroy the window of a detached link and
    // then unregister the class. Any thread; false when the message could
    // not be posted (the window is gone already).
    static bool PostDestroy(HWND window);

    WindowLink(PlayerControl* control, WNDPROC original) : control_(control), original_(original) {}
    WindowLink(const WindowLink&) = delete;
    WindowLink& operator=(const WindowLink&) = delete;

    // The player lets go: once this returns no hook call uses it.
    void Detach();

  private:
    static LRESULT CALLBACK HookProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
    // The player for one hook call, or null once detached; Leave after it.
    PlayerControl* Enter();
    void Leave();
    bool Detached();

    std::mutex mutex_;
    std::condition_variable left_;
    // Guarded by mutex_.
    PlayerControl* control_;
    int inUse_ = 0;  // hook calls using control_, all on the window's thread
    std::thread::id user_;
    // Set once, before the window can send to the hook.
    const WNDPROC original_;
};

}  // namespace TarvelMediaControl
