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

// What a hooked window hands its player, on the window's thread.
class WindowOwner {
  public:
    // Every message, before the class's procedure gets it.
    virtual void WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) = 0;
    // The window is being destroyed from outside (WM_DESTROY).
    virtual void OnWindowDestroying(HWND hwnd) = 0;

  protected:
    WindowOwner() = default;
    ~WindowOwner() = default;
    WindowOwner(const WindowOwner&) = default;
    WindowOwner& operator=(const WindowOwner&) = default;
};

class WindowLink {
  public:
    // Subclasses window so that its messages reach owner before the class's
    // procedure. On the window's thread.
    static std::shared_ptr<WindowLink> Hook(HWND window, WindowOwner* owner);
    // Asks the window's thread to destroy the window of a detached link and
    // then unregister the class. Any thread; false when the message could
    // not be posted (the window is gone already).
    static bool PostDestroy(HWND window);

    WindowLink(WindowOwner* owner, WNDPROC original) : owner_(owner), original_(original) {}
    WindowLink(const WindowLink&) = delete;
    WindowLink& operator=(const WindowLink&) = delete;

    // The player lets go: once this returns no hook call uses it.
    void Detach();

  private:
    static LRESULT CALLBACK HookProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
    // The player for one hook call, or null once detached; Leave after it.
    WindowOwner* Enter();
    void Leave();
    bool Detached();

    std::mutex mutex_;
    std::condition_variable left_;
    // Guarded by mutex_.
    WindowOwner* owner_;
    int inUse_ = 0;  // hook calls using owner_, all on the window's thread
    std::thread::id user_;
    // Set once, before the window can send to the hook.
    const WNDPROC original_;
};

}  // namespace TarvelMediaControl
