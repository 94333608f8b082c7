// TarvelMediaControl::TarvelMediaPlayer: the control a host places in its
// layout to show one video stream of one device, live or from the archive.
//
// Threads
// - The host's user-interface thread (the one that creates the control and
//   sends its window messages) runs the constructor, window building and
//   destruction, Dispose, the destructor and the wheel zoom. The host's
//   commands (Play, Seek, ...) run on the thread that calls them, normally
//   that one too; the control takes no lock for them.
// - The callbacks never come on the user-interface thread:
//   * play status and device status (PlaybackStatus) and errors
//     (ErrorStatus) come from inside the video library, on its own threads;
//   * the frame time (FrameRender) comes once a second, while the stream
//     plays, on a timer pool thread.
//   A callback must return promptly and must not block waiting for the
//   user-interface thread: that thread may be tearing the control down and
//   waiting for a running frame-time callback to return. Hand work for the
//   user interface to that thread without waiting for it. The text a
//   callback receives is valid only during the call; copy it to keep it.
//   A callback may throw the framework's exception (a CException*): the
//   control logs "Exception occur: <message>" under the event's handler
//   (OnPlayStatus, OnDevStatus, OnError, OnPlaybackRepeatCheck) and goes
//   on. Any other exception cannot cross the video library's frames and
//   ends the process.
// - Inside the frame-time callback the host may dispose the control (and
//   then delete it): the teardown does not wait for the callback it runs
//   in, and the session is freed once that callback has returned. The
//   host base is not thread-safe, so the user-interface thread must not use
//   the control at the same time.
//
// Ownership
// - The control owns its playback session, its window, its two timers and
//   its narrow copies of the texts given to the constructor. The window is
//   destroyed by DestroyWindowCore (through Dispose or when its parent goes).
// - Call Dispose() before deleting the control; the destructor disposes a
//   control that was not. Disposing closes and frees the session (also when
//   no window was ever built).
// - The control keeps the delegates given to SetDelegate, and those handed
//   to its session, alive for as long as the session may call them.
#pragma once

#include <atomic>
#include <memory>

#include "platform/scheduler/scheduler.h"
#include "platform/win32/win32.h"
#include "platform/wpf/wpf.h"
#include "playback/host_callbacks.h"
#include "player/host_text.h"
#include "player/public_api.h"

class CPlaybackControlApp;

namespace TarvelMediaControl {

class PollGate;

class MEDIACONTROL_PUBLIC TarvelMediaPlayer : public wpf::HwndHost {
  public:
    // Play status or device status of a channel.
    class PlaybackStatus final : public wpf::Delegate<void(LONG channel, LONG status)> {
      public:
        using Delegate::Delegate;
    };
    // A library error: its code and description (null allowed).
    class ErrorStatus final : public wpf::Delegate<void(LONG status, const wchar_t* fileName)> {
      public:
        using Delegate::Delegate;
    };
    // The current frame: a time-zone value in minutes and the frame time.
    class FrameRender final
        : public wpf::Delegate<void(LONG timeZone, const wchar_t* frameRendered)> {
      public:
        using Delegate::Delegate;
    };

    // Registers "PlaybackClass" (once per process), copies the texts and
    // creates the session, which gives the device's data to the library.
    // targetDate is read only when isLivePlay is false. Texts may be null.
    TarvelMediaPlayer(LONG deviceType, const wchar_t* deviceIP, LONG devicePort,
                      const wchar_t* userName, const wchar_t* password, LONG lchannel,
                      const wchar_t* targetDate, bool isLivePlay, bool enableAudio);
    ~TarvelMediaPlayer() override;
    using wpf::HwndHost::Dispose;
    TarvelMediaPlayer(const TarvelMediaPlayer&) = delete;
    TarvelMediaPlayer& operator=(const TarvelMediaPlayer&) = delete;

    // Makes native entry points of the four callbacks; call before the
    // window is built: only those present then reach the session. A null
    // delegate throws wpf::ArgumentNullException, and the fields before it
    // keep their new values.
    void SetDelegate(PlaybackStatus playStatus, PlaybackStatus deviceStatus, FrameRender playFrame,
                     ErrorStatus errorStatus);

    // Forwarded to the session; once the window is destroyed (or the
    // control disposed) there is none, and each returns its default: false,
    // -1, or nothing. None catches anything.
    bool IsNVRConnected();
    void SetDisplaySize(LONG width, LONG height);
    void PlayArchive(LONG lchannel, const wchar_t* targetDate);
    void Play();
    void FastForward(LONG lspeed);
    void Rewind(LONG lspeed);
    void NextFrame();
    void PreviousFrame();
    void Seek(const wchar_t* targetDate);
    LONG GetPlayStatus();
    LONG SetAudioSendVolume(bool mute, LONG value);
    LONG SetAudioRcvVolume(bool mute, LONG value);
    // 0 when the frame was saved; otherwise the library's failure code, or
    // -1 when nothing was captured (no stream open, no session).
    LONG SnapShot(bool isJpegFormat, const wchar_t* fileName);
    // Whether the session is closed (the window was destroyed or the
    // control disposed): the operations then do nothing.
    bool IsClosed() const { return !_Playback; }

    // Whether the device answers, through a session of its own that is
    // closed and freed again before returning. Any thread; no control needed.
    static bool TestDevice(LONG deviceType, const wchar_t* deviceIP, LONG devicePort,
                           const wchar_t* userName, const wchar_t* passWord);

    // The native entry points made by SetDelegate; read when the window is
    // built.
    PlayStatusCallback _PlayStatusPointer = nullptr;
    DeviceStatusCallback _DeviceStatusPointer = nullptr;
    ErrorStatusCallback _ErrorStatusPointer = nullptr;
    FrameRenderedCallback _FrameRenderedPointer = nullptr;

  protected:
    // Creates the child window of "PlaybackClass", starts playback on it and
    // the once-a-second poll. Failures are logged; the handle is then null.
    wpf::HandleRef BuildWindowCore(wpf::HandleRef hwndParent) override;
    // Stops the timers, waits for a running poll, closes and frees the
    // session, releases the texts, destroys the window when hwnd is the
    // control's own and tries to unregister the class. Failures are logged.
    void DestroyWindowCore(wpf::HandleRef hwnd) override;
    // The wheel zoom; every message is left unhandled.
    LRESULT WndProc(HWND hwnd, int msg, WPARAM wParam, LPARAM lParam, bool& handled) override;
    void Dispose(bool disposing) override;

  private:
    struct SessionCallbacks {
        PlaybackStatus playStatus;
        PlaybackStatus deviceStatus;
        FrameRender playFrame;
        ErrorStatus errorStatus;
    };

    // Stops the timers, closes and frees the session; nothing when there is
    // none.
    void CloseSession();
    void ReleaseTexts();
    void StartTimers();
    void StopTimers();

    // Declared before the session so that they outlive it: the session's
    // entry points call into them until it is freed.
    SessionCallbacks delegates_;         // as SetDelegate was last given them
    SessionCallbacks sessionDelegates_;  // as handed to the session

    HWND player = nullptr;
    std::unique_ptr<CPlaybackControlApp> _Playback;
    std::shared_ptr<PollGate> pollGate_;
    LONG DeviceType = 0;
    HostText DeviceIP;
    LONG DevicePort = 0;
    HostText UserName;
    SecretHostText PassWord;
    LONG PlayChannel = 0;
    HostText TargetDate;
    bool IsLivePlay = false;
    bool EnableAudio = false;
    LONG scale = 10;
    std::unique_ptr<scheduler::Timer> playingTimer;
    std::unique_ptr<scheduler::Timer> detectMouseWheelTimer;
    // Set by a wheel message, cleared by the wheel timer's handler: a burst
    // whose clear has not run yet. Shared with that handler.
    std::shared_ptr<std::atomic<bool>> wheelBurstOpen_;
    // The attached handlers, kept to detach them again.
    scheduler::ElapsedEventHandler OnPlaybackRepeatCheck;
    scheduler::ElapsedEventHandler OnMouseWheelTimedEvent;
};

}  // namespace TarvelMediaControl
