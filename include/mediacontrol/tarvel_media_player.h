// TarvelMediaControl::TarvelMediaPlayer: the player control for C++ hosts
// built with the module's toolchain. A host places it in a window of its
// own to show one video stream of one device, live or from the archive.
// (Hosts of other languages use <mediacontrol/mediacontrol_player.h>.)
//
// Threads
// - The host's user-interface thread (the one that owns the parent window)
//   runs the constructor and BuildWindow: the child window belongs to the
//   thread that built it, which must take its messages (a message loop) for
//   as long as the window lives. The wheel zoom runs there, on the window's
//   own messages. The host's commands (Play, Seek, ...) run on the thread
//   that calls them, normally that one too; the control takes no lock for
//   them and is not safe to use from two threads at once.
// - DestroyWindow, Dispose and the destructor may also run on another
//   thread (a worker, or the control's own frame-time callback): the session
//   closes at once, before the call returns, and the window, which only its
//   own thread may destroy, is handed to that thread; it goes, and with the
//   last player window the window class, the next time that thread takes
//   its messages.
// - The callbacks never come on the user-interface thread:
//   * play status and device status (PlaybackStatus) and errors
//     (ErrorStatus) come from inside the video library, on its own threads;
//   * the frame time (FrameRender) comes once a second, while the stream
//     plays, on a timer pool thread.
//   Several may run at once. A callback must return promptly and must not
//   block waiting for the user-interface thread: that thread may be tearing
//   the control down and waiting for a running frame-time callback. Hand
//   work for the user interface to that thread without waiting for it.
//   A callback may throw the framework's exception (a CException*): the
//   control logs "Exception occur: <message>" under the event's handler
//   (OnPlayStatus, OnDevStatus, OnError, OnPlaybackRepeatCheck) and goes
//   on. Any other exception cannot cross the video library's frames and
//   ends the process.
// - Inside the frame-time callback the host may dispose the control (and
//   then delete it): the teardown does not wait for the callback it runs
//   in, and the session is freed once that callback has returned.
//
// Texts
//   Texts in and out are wide (wchar_t: UTF-16 on Windows, UTF-32 on Linux),
//   NUL-terminated; null is allowed wherever a text is taken. The control
//   hands them to the video library in the ANSI code page (CP_ACP; UTF-8 on
//   Linux) and widens the library's texts for the callbacks. A text passed
//   to a callback is valid only during the call; copy it to keep it.
//
// Ownership
//   The control owns its playback session, its window, its two timers, its
//   narrow copies of the texts given to the constructor, and copies of the
//   callables given to SetDelegate; those handed to the session live until
//   the session is freed (after a frame-time callback that disposed the
//   control has returned). Deleting a control that was not disposed
//   disposes it. Disposing closes and frees the session (also when no window
//   was ever built).
//
// Call order
//   The constructor; SetDelegate (the callables set when BuildWindow runs
//   are the ones the session calls); BuildWindow once; the commands;
//   DestroyWindow (or the parent window's end) and/or Dispose. Once the
//   session is closed every command returns its default (nothing, false,
//   -1).
//
// On Linux the window handle is the platform library's (libmcplatform); on
// Windows it is <windows.h>'s HWND (STRICT, the default).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#if defined(_WIN32)
// Exported when the module is built; its C++ hosts (built with the same
// toolchain) import the class's functions through the import library.
#if defined(MEDIACONTROL_BUILDING_MODULE)
#define MEDIACONTROL_PUBLIC __declspec(dllexport)
#else
#define MEDIACONTROL_PUBLIC
#endif
#else
#define MEDIACONTROL_PUBLIC __attribute__((visibility("default")))
#endif

struct HWND__;

namespace TarvelMediaControl {

// A native window (HWND).
using WindowHandle = HWND__*;

class PlayerControl;

class MEDIACONTROL_PUBLIC TarvelMediaPlayer {
  public:
    // Play status or device status of a channel.
    using PlaybackStatus = std::function<void(std::int32_t channel, std::int32_t status)>;
    // A library error: its code and description (null allowed).
    using ErrorStatus = std::function<void(std::int32_t status, const wchar_t* fileName)>;
    // The current frame: a time-zone value in minutes and the frame time.
    using FrameRender = std::function<void(std::int32_t timeZone, const wchar_t* frameRendered)>;

    // Registers "PlaybackClass" (once per process), copies the texts and
    // creates the session, which gives the device's data to the library.
    // targetDate is read only when isLivePlay is false. Throws
    // std::bad_alloc, or the framework's CException*, when it cannot.
    TarvelMediaPlayer(std::int32_t deviceType, const wchar_t* deviceIP, std::int32_t devicePort,
                      const wchar_t* userName, const wchar_t* password, std::int32_t lchannel,
                      const wchar_t* targetDate, bool isLivePlay, bool enableAudio);
    ~TarvelMediaPlayer();
    TarvelMediaPlayer(const TarvelMediaPlayer&) = delete;
    TarvelMediaPlayer& operator=(const TarvelMediaPlayer&) = delete;

    // Sets the four public callback fields, in this order. An empty
    // callable is never called.
    void SetDelegate(PlaybackStatus playStatus, PlaybackStatus deviceStatus, FrameRender playFrame,
                     ErrorStatus errorStatus);

    // Creates the child window of "PlaybackClass" under parent, on the
    // calling thread; starts playback on it and the once-a-second frame
    // time, with the callbacks the fields hold now. Returns the window, null
    // when none was built (the log says why). Once in a control's life:
    // later calls build nothing and return Handle().
    WindowHandle BuildWindow(WindowHandle parent);
    // Stops the timers, waits for a running poll, closes and frees the
    // session, releases the texts, and destroys the window when hwnd is the
    // control's own (on its own thread, see Threads); another window is left
    // alone. Then tries to unregister the class. Failures are logged.
    void DestroyWindow(WindowHandle hwnd);
    // DestroyWindow for the control's own window.
    void DestroyWindow();
    // What DestroyWindow() does, also when no window was built; the first
    // call only.
    void Dispose();
    // The control's window; null before it is built and once it is
    // destroyed.
    WindowHandle Handle() const;
    // Whether the session is closed: the commands then do nothing.
    bool IsClosed() const;

    // Forwarded to the session; once it is closed each returns its default:
    // false, -1, or nothing. None catches anything.
    bool IsNVRConnected();
    // Before the window is built, the size it will be given; afterwards, the
    // size the library renders at.
    void SetDisplaySize(std::int32_t width, std::int32_t height);
    void PlayArchive(std::int32_t lchannel, const wchar_t* targetDate);
    // Pause and resume, in turn.
    void Play();
    void FastForward(std::int32_t lspeed);
    void Rewind(std::int32_t lspeed);
    void NextFrame();
    void PreviousFrame();
    void Seek(const wchar_t* targetDate);
    // 2 while playing; -1 before the library's first play status.
    std::int32_t GetPlayStatus();
    // The library's results, unchanged.
    std::int32_t SetAudioSendVolume(bool mute, std::int32_t value);
    std::int32_t SetAudioRcvVolume(bool mute, std::int32_t value);
    // 0 when the frame was saved (JPEG or BMP); otherwise the library's
    // failure code, or -1 when nothing was captured (no stream open).
    std::int32_t SnapShot(bool isJpegFormat, const wchar_t* fileName);

    // Whether the device answers, through a session of its own that is
    // closed and freed again before returning. Any thread; no control needed.
    static bool TestDevice(std::int32_t deviceType, const wchar_t* deviceIP,
                           std::int32_t devicePort, const wchar_t* userName,
                           const wchar_t* passWord);

    // The callbacks as SetDelegate last set them; read when the window is
    // built.
    PlaybackStatus _PlayStatusPointer;
    PlaybackStatus _DeviceStatusPointer;
    ErrorStatus _ErrorStatusPointer;
    FrameRender _FrameRenderedPointer;

  private:
    // The window, the session, the timers and the wheel zoom.
    std::unique_ptr<PlayerControl> control_;
};

}  // namespace TarvelMediaControl
