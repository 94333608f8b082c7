// PlayerControl: the player control behind both of the module's player
// faces (the C++ class TarvelMediaPlayer and the flat interface): its
// texts, its session, its child window of "PlaybackClass" with the wheel
// zoom in the window's own hook, and its two timers, built and torn down in
// the control's order of steps.
//
// Threads: as TarvelMediaPlayer (include/mediacontrol/tarvel_media_player.h).
// The window belongs to the thread that called BuildWindow. A teardown on
// another thread closes the session there and hands the window's end to the
// window's thread (WindowLink). The wheel handler and a destruction from
// outside come from the window's hook, on the window's thread.
//
// Ownership: the faces own a PlayerControl; it owns everything it holds.
// The callbacks given to BuildWindow are the face's: their owner is kept
// until the session is freed.
#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "platform/scheduler/scheduler.h"
#include "platform/win32/win32.h"
#include "playback/host_callbacks.h"
#include "player/host_text.h"
#include "player/window_link.h"

class CPlaybackControlApp;

namespace TarvelMediaControl {

class PollGate;

// What the session calls, as a face made it, and what keeps the callbacks'
// contexts valid (freed with the session, never earlier).
struct SessionCallbacks {
    HostStatusCallback playStatus;
    HostStatusCallback deviceStatus;
    HostFrameCallback playFrame;
    HostTextCallback errorStatus;
    std::shared_ptr<const void> owner;
};

class PlayerControl final : private WindowOwner {
  public:
    // Registers the class, copies the texts, creates the session. Throws what
    // the copies or the session throw, with nothing left behind.
    PlayerControl(LONG deviceType, const wchar_t* deviceIP, LONG devicePort,
                  const wchar_t* userName, const wchar_t* password, LONG lchannel,
                  const wchar_t* targetDate, bool isLivePlay, bool enableAudio);
    // Disposes.
    ~PlayerControl();
    PlayerControl(const PlayerControl&) = delete;
    PlayerControl& operator=(const PlayerControl&) = delete;

    // The steps of building the window (logged under "BuildWindowCore");
    // once: later calls return Handle(). Null when none was built.
    HWND BuildWindow(HWND hwndParent, const SessionCallbacks& callbacks);
    bool BuildAttempted() const { return buildAttempted_; }
    // The steps of tearing the window down (logged under
    // "DestroyWindowCore"); hwnd's window is destroyed only when it is the
    // control's own.
    void DestroyWindow(HWND hwnd);
    // The teardown of the own window, then of whatever is left (a session of
    // a control whose window was never built, a window whose build failed
    // part way); the first call only.
    void Dispose();
    HWND Handle() const { return player; }
    bool IsClosed() const { return !_Playback; }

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
    LONG SnapShot(bool isJpegFormat, const wchar_t* fileName);

    static bool TestDevice(LONG deviceType, const wchar_t* deviceIP, LONG devicePort,
                           const wchar_t* userName, const wchar_t* passWord);

  private:
    // From the window's hook, on the window's thread: the wheel zoom (every
    // message is left to the window's procedure), and the window going away
    // from outside (its parent's end), which tears the control down once.
    void WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnWindowDestroying(HWND hwnd) override;

    // Stops the timers, closes and frees the session; nothing when there is
    // none.
    void CloseSession();
    void ReleaseTexts();
    void StartTimers();
    void StopTimers();
    // The window's end: here on its own thread, else handed to that thread.
    void EndWindow();

    HWND player = nullptr;
    // The thread that built the window, and what the window's hook shares
    // with this control (null once let go).
    std::thread::id windowThread_;
    std::shared_ptr<WindowLink> windowLink_;
    std::unique_ptr<CPlaybackControlApp> _Playback;
    std::shared_ptr<PollGate> pollGate_;
    // What the session's callbacks need, from BuildWindow until the session
    // is freed.
    std::shared_ptr<const void> callbackOwner_;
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
    bool buildAttempted_ = false;
    bool disposed_ = false;
};

}  // namespace TarvelMediaControl
