// Internal to the window services: the process-wide table of window classes,
// windows, device contexts and the threads' message queues, and the pixel
// surfaces the windows own.
//
// One lock guards the whole table, because the video library draws into
// surfaces from its own threads while the host's threads send and post
// messages, and a message crosses from one thread's queue to another's.
// Window procedures are never called with the lock held: callers copy what
// they need out of the table, unlock, then call.
#pragma once
#include "platform/seam_guard.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win32/message.h"
#include "platform/win32/pixel_surface.h"
#include "platform/win32/types.h"
#include "platform/win32/window.h"

namespace win32_internal {

struct WindowClass {
    ATOM atom = 0;
    HINSTANCE instance = nullptr;
    std::wstring name;
    WNDCLASSW record{};  // lpszClassName points into name; lpszMenuName is not kept
    int windowCount = 0;
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> windowClass;
    HWND parent = nullptr;
    std::vector<HWND> children;  // in creation order
    DWORD style = 0;
    DWORD exStyle = 0;
    std::wstring title;
    WNDPROC proc = nullptr;
    LONG_PTR userData = 0;
    LONG x = 0;
    LONG y = 0;
    Surface surface;   // sized by the client area, which is the whole window here
    DWORD thread = 0;  // the creator, the only thread that runs its procedure
    bool destroying = false;
    // Invalidated from another thread: WM_PAINT waits in the owner's queue.
    bool paintPending = false;
    bool erasePending = false;  // WM_ERASEBKGND first, when the WM_PAINT is dispatched
};

struct ThreadQueue;

// A SendMessageW to a window of another thread, waiting in the owner's queue
// until the owner takes its messages.
struct SentMessage {
    HWND window = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::shared_ptr<ThreadQueue> sender;  // woken when done
    LRESULT result = 0;
    bool done = false;
    bool receiverEnded = false;  // done without running: the owner thread ended
};

// A thread's message queue, made when the thread first needs one (it makes a
// window, takes or sends messages) and ended with the thread.
struct ThreadQueue {
    DWORD thread = 0;
    std::condition_variable wake;  // waited on with the table's lock
    std::deque<MSG> posted;
    std::deque<std::shared_ptr<SentMessage>> sent;
    bool quit = false;  // WM_QUIT comes once nothing posted is left
    int exitCode = 0;
    DWORD changed = 0;  // QS_* kinds that arrived since GetQueueStatus last asked
    bool ended = false;
};

// A message the stand-in sends to itself: the owner thread destroys the
// window, as when the thread of its parent ends. Above the range any program
// may use.
inline constexpr UINT kDestroyOwnWindow = 0x80000000U;

class WindowTable {
  public:
    // Never destroyed: the video library's threads may still draw while the
    // process exits.
    static WindowTable& Instance();

    std::mutex mutex;  // guards every member below

    std::vector<std::shared_ptr<WindowClass>> classes;
    std::unordered_map<std::uintptr_t, Window> windows;
    std::unordered_map<std::uintptr_t, HWND> deviceContexts;
    std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues;  // live threads only

    // Lock held. Null when the handle is not a live window.
    Window* Find(HWND handle);
    // Lock held. className may be an atom (MAKEINTATOM). Null when not found.
    std::shared_ptr<WindowClass> FindClass(HINSTANCE instance, LPCWSTR className);
    // Lock held. The queue of a live thread; null when it has none or ended.
    std::shared_ptr<ThreadQueue> FindQueue(DWORD thread);
    // Lock held. The calling thread's queue, made on first use.
    const std::shared_ptr<ThreadQueue>& CurrentQueue();

    // Lock held. Handles count up and are never reused in a run, so a stale
    // handle fails instead of reaching a newer object. Atoms count up too,
    // until their 16-bit range is spent; then the atoms of unregistered
    // classes are given out again. 0 when every atom is in use.
    HWND NewWindowHandle();
    HDC NewDeviceContext(HWND window);
    ATOM NewAtom();

  private:
    static constexpr std::uint32_t kFirstAtom = 0xC000;
    static constexpr std::uint32_t kLastAtom = 0xFFFF;

    WindowTable() = default;
    std::uintptr_t nextWindow_ = 0x10010;
    std::uintptr_t nextDc_ = 0x20010;
    std::uint32_t nextAtom_ = kFirstAtom;
};

// The one locked lookup of a window by its handle: holds the table's lock
// for its life and, when the handle is not a live window, sets
// ERROR_INVALID_WINDOW_HANDLE and converts to false, so that a caller writes
//     LockedWindow found(window);
//     if (!found) { return FALSE; }
// Never call a window procedure while one lives.
class LockedWindow {
  public:
    explicit LockedWindow(HWND handle);
    LockedWindow(const LockedWindow&) = delete;
    LockedWindow& operator=(const LockedWindow&) = delete;

    explicit operator bool() const { return window_ != nullptr; }
    Window* operator->() const { return window_; }
    Window& operator*() const { return *window_; }
    WindowTable& Table() const { return table_; }

  private:
    WindowTable& table_;
    std::lock_guard<std::mutex> lock_;
    Window* window_;
};

inline std::uintptr_t Key(const void* handle) {
    return reinterpret_cast<std::uintptr_t>(handle);
}

// The one locked lookup of the window behind a device context, the way
// LockedWindow looks up a window: holds the table's lock for its life and,
// when the context or its window is gone, sets ERROR_INVALID_HANDLE and
// converts to false.
class LockedDc {
  public:
    explicit LockedDc(HDC dc);
    LockedDc(const LockedDc&) = delete;
    LockedDc& operator=(const LockedDc&) = delete;

    explicit operator bool() const { return window_ != nullptr; }
    Window* operator->() const { return window_; }
    Window& operator*() const { return *window_; }

  private:
    std::lock_guard<std::mutex> lock_;
    Window* window_;
};

// Lock held. Removes the window from the table without a message; its device
// contexts and the messages posted to it die with it.
void FreeWindow(WindowTable& table, HWND handle);

// Runs the window's procedure on the calling thread, which must own it; 0 for
// a window that is gone.
LRESULT CallProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Sends to a window of another thread and waits until that thread has run it.
// While waiting it runs what is sent to the calling thread, unless receive is
// false (a thread on its way out runs no procedure any more). 0 when the
// window or its thread is gone (ERROR_INVALID_WINDOW_HANDLE).
LRESULT SendToOwner(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool receive = true);
// Lock held through lock, and self.sent not empty: runs the oldest message
// sent to the calling thread (unlocking around the procedure) and replies.
void ReceiveOne(std::unique_lock<std::mutex>& lock, ThreadQueue& self);
// Ends the calling thread's queue as the thread ends (see message.h).
void EndThreadQueue(const std::shared_ptr<ThreadQueue>& queue);
// Sends WM_ERASEBKGND with a device context of the window.
void SendEraseBackground(HWND window);
// Erases (when asked) and paints the window: at once on its own thread,
// through its queue from any other (see window.h's InvalidateRect).
void Repaint(HWND window, bool erase);
// A window's side and position as Win32 keeps them.
int ClampedSide(int side);
int ClampedPosition(int position);

// The colour of a live brush (brushes have their own lock, taken inside the
// table lock but never around it).
bool BrushColor(HBRUSH brush, COLORREF& color);

// COLORREF (0x00BBGGRR) to surface pixel (0x00RRGGBB) and back.
constexpr std::uint32_t ToPixel(COLORREF c) {
    return (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}
constexpr COLORREF FromPixel(std::uint32_t p) {
    return RGB(static_cast<BYTE>((p >> 16) & 0xFF), static_cast<BYTE>((p >> 8) & 0xFF),
               static_cast<BYTE>(p & 0xFF));
}

// Win32 treats a null instance as the executable's.
HINSTANCE InstanceOrExecutable(HINSTANCE instance);

}  // namespace win32_internal
