// The player's window: building it (window, session start, timers) and
// tearing it down again (timers, session, texts, window, class), on the
// window's own thread or handed to it.
#include "playback/playback_control_app.h"
#include "player/playback_class.h"
#include "player/player_control.h"
#include "player/poll_gate.h"
#include "player/window_link.h"
#include "player/window_step_guard.h"

namespace TarvelMediaControl {

namespace {

constexpr DWORD kPlayerWindowStyle = WS_CHILD | WS_VISIBLE | WS_SYSMENU;  // 0x50080000
static_assert(kPlayerWindowStyle == 0x50080000U, "the player window's style");
constexpr double kPollIntervalMs = 1000;

}  // namespace

HWND PlayerControl::BuildWindow(HWND hwndParent, const SessionCallbacks& callbacks) {
    if (std::exchange(buildAttempted_, true) || disposed_) {
        return player;
    }
    // Read back from this local: once the timers run, a frame-time callback
    // may tear the control down on its own thread before this returns.
    HWND window = nullptr;
    const bool built = GuardWindowStep(L"BuildWindowCore", [&] {
        if (!_Playback) {
            return;  // closed already: a window is built once in a control's life
        }
        // Another control's teardown may have unregistered the class since
        // this one was constructed; registering again is a quiet no-op
        // while it exists.
        Initialize();
        window = player =
            CreateWindowExA(0, kPlaybackClassNameA, "", kPlayerWindowStyle, 0, 0, 0, 0, hwndParent,
                            nullptr, GetModuleHandleW(nullptr), nullptr);
        if (player != nullptr) {
            windowThread_ = std::this_thread::get_id();
            windowLink_ = WindowLink::Hook(player, this);
        }
        // What the callbacks' contexts point to lives until the session is
        // freed.
        callbackOwner_ = callbacks.owner;
        _Playback->OnInitialize(player, callbacks.playStatus, callbacks.deviceStatus,
                                callbacks.errorStatus);
        _Playback->SetFrameRendered(callbacks.playFrame);
        _Playback->SetAudioStream(EnableAudio);
        if (IsLivePlay) {
            _Playback->LivePlay(PlayChannel);
        } else {
            _Playback->PlayArchive(PlayChannel, TargetDate.get());
        }
        StartTimers();
    });
    return built ? window : nullptr;
}

void PlayerControl::DestroyWindow(HWND hwnd) {
    GuardWindowStep(L"DestroyWindowCore", [&] {
        // The session goes before the window, so the library never renders
        // into a destroyed window.
        CloseSession();
        ReleaseTexts();
        if (player != nullptr && player == hwnd) {
            EndWindow();
        }
        // Fails while another control still has a window of the class, and
        // while this one's waits for its own thread.
        UnregisterPlaybackClass();
    });
}

void PlayerControl::OnWindowDestroying(HWND hwnd) {
    if (hwnd != player) {
        return;
    }
    // The window is on its way already: nothing is left to destroy, and the
    // class goes with the control's disposal, once the window has.
    windowLink_->Detach();
    windowLink_.reset();
    player = nullptr;
    DestroyWindow(hwnd);
}

void PlayerControl::EndWindow() {
    if (player == nullptr) {
        return;
    }
    const HWND window = std::exchange(player, nullptr);
    // From here on no message of the window reaches this control.
    std::shared_ptr<WindowLink> link = std::move(windowLink_);
    if (link) {
        link->Detach();
    }
    if (windowThread_ == std::this_thread::get_id() || !link) {
        ::DestroyWindow(window);
        return;
    }
    // Only the window's own thread may destroy it: its procedure does, and
    // unregisters the class after it, once that thread takes the message.
    WindowLink::PostDestroy(window);
}

void PlayerControl::StartTimers() {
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

void PlayerControl::StopTimers() {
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

void PlayerControl::CloseSession() {
    if (!_Playback) {
        return;
    }
    // No wheel message reaches the session once it is closing.
    if (windowLink_) {
        windowLink_->Detach();
    }
    StopTimers();
    // A tick that started before the timer stopped may still be inside the
    // session; OnClose must not run under it.
    pollGate_->Close();
    std::unique_ptr<CPlaybackControlApp> session = std::move(_Playback);
    // However OnClose ends, the session is freed, and only once a tick on
    // this thread (a host disposing from its frame-time callback) has
    // returned from it; what its callbacks need goes with it.
    const auto retire =
        scope_exit([&] { pollGate_->Retire(std::move(session), std::move(callbackOwner_)); });
    session->OnClose();
}

void PlayerControl::ReleaseTexts() {
    DeviceIP.reset();
    UserName.reset();
    PassWord.reset();
    TargetDate.reset();
}

}  // namespace TarvelMediaControl
