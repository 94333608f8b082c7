// Win32 message queues, one per thread, as Win32 keeps them.
//
// Threads: a window belongs to the thread that created it, and only that
// thread runs its procedure. Each thread gets a queue the first time it makes
// a window or takes, posts to itself or sends a message.
// - PostMessageW / PostThreadMessageW: any thread; the message waits in the
//   queue of the window's (or the named) thread, in the order posted.
// - SendMessageW (window.h): on the owner thread the procedure runs at once;
//   from any other thread the call waits until the owner takes its messages
//   (GetMessageW, PeekMessageW, or a SendMessageW of its own to yet another
//   thread), which runs the procedure there, and then returns its result. A
//   thread waiting in SendMessageW still takes the messages sent to it, so
//   two threads sending to each other never deadlock.
// - GetMessageW / PeekMessageW: the calling thread's own queue. They first
//   run every message sent to the thread, then return, in this order, posted
//   messages that pass the filters, WM_QUIT (never filtered), and WM_PAINT for
//   a window invalidated from another thread.
// - When a thread ends, its windows are freed without a message (their
//   procedures belonged to the thread that is gone), children of other threads
//   are destroyed by their own threads, a send waiting for the ended thread
//   returns 0, and its posted messages are dropped. The process's main thread
//   ending ends the process, which frees nothing.
#pragma once
#include "platform/seam_guard.h"

#include "platform/win32/types.h"
#include "platform/win32/window.h"

struct MSG {
    HWND hwnd;  // null for a thread message and WM_QUIT
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;  // milliseconds since an arbitrary start, as GetTickCount counts
    POINT pt;    // no pointer here: always 0, 0
};
using LPMSG = MSG*;

inline constexpr UINT WM_QUIT = 0x0012;

inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;
inline constexpr UINT PM_NOYIELD = 0x0002;

// Kinds of messages, for GetQueueStatus.
inline constexpr UINT QS_POSTMESSAGE = 0x0008;
inline constexpr UINT QS_PAINT = 0x0020;
inline constexpr UINT QS_SENDMESSAGE = 0x0040;
inline constexpr UINT QS_ALLPOSTMESSAGE = 0x0100;
inline constexpr UINT QS_ALLEVENTS = 0x04BF;
inline constexpr UINT QS_ALLINPUT = 0x04FF;

// A null window posts to the calling thread, as PostThreadMessageW does.
// Fails with ERROR_INVALID_WINDOW_HANDLE for a window that does not exist.
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Fails with ERROR_INVALID_THREAD_ID for a thread that has no queue.
BOOL PostThreadMessageW(DWORD thread, UINT message, WPARAM wParam, LPARAM lParam);

// Filters: window null takes every message of the thread, (HWND)-1 only thread
// messages, any other window its own messages and its children's; first and
// last both 0 take every message number, otherwise first..last.
// TRUE when a message was returned (and, with PM_REMOVE, taken off the queue).
BOOL PeekMessageW(MSG* msg, HWND window, UINT first, UINT last, UINT removeFlags);
// Waits for a message. Returns 0 for WM_QUIT, -1 on error (a null msg:
// ERROR_NOACCESS; a window filter that is no window: ERROR_INVALID_WINDOW_HANDLE),
// nonzero otherwise.
BOOL GetMessageW(MSG* msg, HWND window, UINT first, UINT last);
// There is no keyboard here, so nothing is ever translated: FALSE.
BOOL TranslateMessage(const MSG* msg);
// Runs the procedure of msg->hwnd, which must belong to the calling thread
// (ERROR_MESSAGE_SYNC_ONLY otherwise), and returns its result; 0 for a thread
// message. DefWindowProcW's WM_PAINT erases first when the invalidation asked
// for it, as BeginPaint does.
LRESULT DispatchMessageW(const MSG* msg);
// Asks the calling thread's message loop to end: its next GetMessageW that
// finds nothing posted returns 0 with WM_QUIT and this code as wParam.
void PostQuitMessage(int exitCode);
// High word: the kinds (QS_*) now in the calling thread's queue; low word:
// the kinds that arrived since the thread last looked (this call,
// GetMessageW or PeekMessageW). Both masked by flags.
DWORD GetQueueStatus(UINT flags);
