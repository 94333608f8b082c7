// Construction, disposal, the forwarding operations and the device probe of
// the player control.
#include "player/player_control.h"

#include "playback/playback_control_app.h"
#include "player/playback_class.h"
#include "player/poll_gate.h"
#include "player/window_link.h"
#include "player/window_step_guard.h"

namespace TarvelMediaControl {

// Should anything below throw, the members already made release what they
// own and no window exists yet, so the exception reaches the creator with
// nothing left behind.
PlayerControl::PlayerControl(LONG deviceType, const wchar_t* deviceIP, LONG devicePort,
                             const wchar_t* userName, const wchar_t* password, LONG lchannel,
                             const wchar_t* targetDate, bool isLivePlay, bool enableAudio) {
    Initialize();
    EnableAudio = enableAudio;
    DeviceType = deviceType;
    DeviceIP = NarrowCopy(deviceIP);
    DevicePort = devicePort;
    UserName = NarrowCopy(userName);
    PassWord = NarrowCopy<SecretHostText>(password);
    PlayChannel = lchannel;
    IsLivePlay = isLivePlay;
    if (!isLivePlay) {
        TargetDate = NarrowCopy(targetDate);
    }
    _Playback = std::make_unique<CPlaybackControlApp>(DeviceType, DeviceIP.get(), DevicePort,
                                                      UserName.get(), PassWord.get());
    pollGate_ = std::make_shared<PollGate>(_Playback.get());
}

PlayerControl::~PlayerControl() {
    Dispose();
}

void PlayerControl::Dispose() {
    if (std::exchange(disposed_, true)) {
        return;
    }
    if (player != nullptr) {
        DestroyWindow(player);
    }
    // A control whose window was never built, or whose build or teardown
    // failed part way, may still hold a session, texts, timers or a window:
    // release them too. Guarded like the teardown: this runs from the
    // destructor as well.
    GuardWindowStep(L"Dispose", [this] {
        CloseSession();
        ReleaseTexts();
        EndWindow();
        // Also after a teardown that ran while the window was being
        // destroyed from outside (its parent went): the window still
        // existed then, so the class could not go.
        if (player == nullptr) {
            UnregisterPlaybackClass();
        }
    });
}

bool PlayerControl::IsNVRConnected() {
    if (!_Playback) {
        return false;
    }
    return _Playback->IsNVRConnected();
}

void PlayerControl::SetDisplaySize(LONG width, LONG height) {
    if (!_Playback) {
        return;
    }
    _Playback->SetDisplaySize(player, width, height);
}

void PlayerControl::PlayArchive(LONG lchannel, const wchar_t* targetDate) {
    if (!_Playback) {
        return;
    }
    const HostText targetTime = NarrowCopy(targetDate);
    _Playback->PlayArchive(lchannel, targetTime.get());
}

void PlayerControl::Play() {
    if (!_Playback) {
        return;
    }
    _Playback->Play();
}

void PlayerControl::FastForward(LONG lspeed) {
    if (!_Playback) {
        return;
    }
    _Playback->FF(lspeed);
}

void PlayerControl::Rewind(LONG lspeed) {
    if (!_Playback) {
        return;
    }
    _Playback->Rewind(lspeed);
}

void PlayerControl::NextFrame() {
    if (!_Playback) {
        return;
    }
    _Playback->NextFrame();
}

void PlayerControl::PreviousFrame() {
    if (!_Playback) {
        return;
    }
    _Playback->PrevFrame();
}

void PlayerControl::Seek(const wchar_t* targetDate) {
    if (!_Playback) {
        return;
    }
    const HostText targetTime = NarrowCopy(targetDate);
    _Playback->Seek(targetTime.get());
}

LONG PlayerControl::GetPlayStatus() {
    if (!_Playback) {
        return -1;
    }
    return _Playback->GetPlayStatus();
}

LONG PlayerControl::SetAudioSendVolume(bool mute, LONG value) {
    if (!_Playback) {
        return -1;
    }
    return _Playback->SetAudioSendVolume(mute, value);
}

LONG PlayerControl::SetAudioRcvVolume(bool mute, LONG value) {
    if (!_Playback) {
        return -1;
    }
    return _Playback->SetAudioRcvVolume(mute, value);
}

LONG PlayerControl::SnapShot(bool isJpegFormat, const wchar_t* fileName) {
    if (!_Playback) {
        return -1;
    }
    const HostText path = NarrowCopy(fileName);
    return _Playback->SnapShot(isJpegFormat, path.get());
}

bool PlayerControl::TestDevice(LONG deviceType, const wchar_t* deviceIP, LONG devicePort,
                               const wchar_t* userName, const wchar_t* passWord) {
    const HostText cameraIP = NarrowCopy(deviceIP);
    const HostText user = NarrowCopy(userName);
    const SecretHostText password = NarrowCopy<SecretHostText>(passWord);
    const auto probe = std::make_unique<CPlaybackControlApp>(deviceType, cameraIP.get(), devicePort,
                                                             user.get(), password.get());
    const bool connected = probe->IsNVRConnected();
    // The probe's library objects are not needed again.
    probe->OnClose();
    return connected;
}

}  // namespace TarvelMediaControl
