// The demo's own top-level window, of a class of its own, in which players
// are placed the way a host's layout places the control.
//
// Threads: the thread that creates a HostWindow is the demo's user-interface
// thread; use it, and the players placed in it, from that thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/win32/win32.h"

namespace TarvelMediaControl {
class TarvelMediaPlayer;
}

namespace demo {

class HostWindow {
  public:
    // Registers the host's class (once) and creates a visible top-level
    // window with a client area of width by height. Null with `error` on
    // failure.
    static std::unique_ptr<HostWindow> Create(const wchar_t* title, int width, int height,
                                              std::string& error);
    // Destroys the window (and whatever child is still in it) and tries to
    // unregister the class.
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    HWND Handle() const { return window_; }

    // Builds the player's window as a child of this one and sizes it to the
    // whole client area with MoveWindow; tells the player the size too.
    // Returns the player's window, or null with `error`.
    HWND Place(TarvelMediaControl::TarvelMediaPlayer& player, std::string& error);

    // Only Create makes windows; the key keeps the constructor to it.
    class Key {
        friend class HostWindow;
        Key() = default;
    };
    HostWindow(Key, HWND window, int width, int height)
        : window_(window), width_(width), height_(height) {}

  private:
    HWND window_;
    int width_;
    int height_;
};

}  // namespace demo
