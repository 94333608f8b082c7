// The player's window: building it (window, session start, timers) and
// tearing it down again (timers, session, texts, window, class).
#include "platform/win32/win32.h"
#include "playback/playback_control_app.h"
#include "player/playback_class.h"
#include "player/poll_gate.h"
#include "player/tarvel_media_player.h"
#include "player/window_step_guard.h"

namespace TarvelMediaControl {

namespace {

constexpr DWORD kPlayerWindowStyle = WS_CHILD | WS_VISIBLE | WS_SYSMENU;  // 0x50080000
static_assert(kPlayerWindowStyle == 0x50080000U, "the player window's style");
constexpr double kPollIntervalMs = 1000;

}  // namespace

wpf::HandleRef TarvelMediaPlayer::BuildWindowCore(wpf::HandleRef hwndParent) {
    const bool built = GuardWindowStep(L"BuildWindowCore", [&] {
        if (!_Playback) {
            return;  // closed already: a window is built once in a control's life
        }
        // Another control's teardown may have unregistered the class since
        // this one was constructed; registering again is a quiet no-op
        // while it exists.
        Initialize();
        player = CreateWindowExA(0, kPlaybackClassNameA, "", kPlayerWindowStyle, 0, 0, 0, 0,
                                 hwndParent.handle, nullptr, GetModuleHandleW(nullptr), nullptr);
        // The session calls these entry points until it is freed.
        sessionDelegates_ = delegates_;
        _Playback->OnInitialize(player, _PlayStatusPointer, _DeviceStatusPointer,
                                _ErrorStatusPointer);
        _Playback->SetFrameRendered(_FrameRenderedPointer);
        _Playback->SetAudioStream(EnableAudio);
        if (IsLivePlay) {
            _Playback->LivePlay(PlayChannel);
        } else {
            _Playback->PlayArchive(PlayChannel, TargetDate.get());
        }
        StartTimers();
    });
    return wpf::HandleRef(this, built ? player : nullptr);
}

void TarvelMediaPlayer::DestroyWindowCore(wpf::HandleRef hwnd) {
    GuardWindowStep(L"DestroyWindowCore", [&] {
        // The session goes before the window, so the library never renders
        // into a destroyed window.
        CloseSession();
        ReleaseTexts();
        if (player != nullptr && player == hwnd.handle) {
            DestroyWindow(player);
            player = nullptr;
        }
        // Fails while another control still has a window of the class.
        UnregisterPlaybackClass();
    });
}

void TarvelMediaPlayer::StartTimers() {
    wheelBurstOpen_ = std::make_shared<std::atomic<bool>>(false);
    detectMouseWheelTimer = std::make_unique<scheduler::Timer>();
    // One clear per burst, 100 ms after its last message (see WndProc): a
    // repeating clear would cut short a burst on another control.
    detectMouseWheelTimer->SetAutoReset(false);
    OnMouseWheelTimedEvent = [burstOpen = wheelBurstOpen_](scheduler::Timer*,
                                                           const scheduler::ElapsedEventArgs&) {
        burstOpen->store(false);
        isRedrawBg = false;
    };
    detectMouseWheelTimer->AddElapsed(OnMouseWheelTimedEvent);

    playingTimer = std::make_unique<scheduler::Timer>();
    // The gate, not the control: a tick may outlive the control.
    OnPlaybackRepeatCheck =
        [gate = pollGate_](scheduler::Timer*, const scheduler::ElapsedEventArgs&) { gate->Tick(); };
    playingTimer->AddElapsed(OnPlaybackRepeatCheck);
    playingTimer->SetInterval(kPollIntervalMs);
    playingTimer->SetEnabled(true);
}

void TarvelMediaPlayer::StopTimers() {
    if (detectMouseWheelTimer) {
        const bool counting = detectMouseWheelTimer->Enabled();
        detectMouseWheelTimer->RemoveElapsed(OnMouseWheelTimedEvent);
        detectMouseWheelTimer->SetEnabled(false);
        detectMouseWheelTimer->Close();
        // A burst still running would otherwise never end: nothing else
        // clears the flag that pauses erasing in every player window. The
        // countdown may also have run out with its clear still waiting for
        // a pool thread, which the closed timer never gives it.
        if (counting || wheelBurstOpen_->exchange(false)) {
            isRedrawBg = false;
        }
    }
    if (playingTimer) {
        playingTimer->RemoveElapsed(OnPlaybackRepeatCheck);
        playingTimer->SetEnabled(false);
        playingTimer->Close();
    }
}

void TarvelMediaPlayer::CloseSession() {
    if (!_Playback) {
        return;
    }
    StopTimers();
    // A tick that started before the timer stopped may still be inside the
    // session; OnClose must not run under it.
    pollGate_->Close();
    std::unique_ptr<CPlaybackControlApp> session = std::move(_Playback);
    struct RetireOnExit {
        PollGate& gate;
        std::unique_ptr<CPlaybackControlApp>& session;
        ~RetireOnExit() { gate.Retire(std::move(session)); }
    } retire{*pollGate_, session};
    session->OnClose();
    // The library objects that called the entry points are gone.
    sessionDelegates_ = SessionCallbacks{};
}

void TarvelMediaPlayer::ReleaseTexts() {
    DeviceIP.reset();
    UserName.reset();
    PassWord.reset();
    TargetDate.reset();
}

}  // namespace TarvelMediaControl
