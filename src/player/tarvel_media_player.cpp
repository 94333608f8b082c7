// Construction, disposal, callback registration, the forwarding operations
// and the device probe of the player control.
#include "player/tarvel_media_player.h"

#include "platform/wpf/wpf.h"
#include "playback/playback_control_app.h"
#include "player/playback_class.h"
#include "player/poll_gate.h"
#include "player/window_step_guard.h"

namespace TarvelMediaControl {

// Should anything below throw, the members already made release what they
// own and no window exists yet, so the exception reaches the creator with
// nothing left behind.
TarvelMediaPlayer::TarvelMediaPlayer(LONG deviceType, const wchar_t* deviceIP, LONG devicePort,
                                     const wchar_t* userName, const wchar_t* password,
                                     LONG lchannel, const wchar_t* targetDate, bool isLivePlay,
                                     bool enableAudio) {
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

// The base cannot reach DestroyWindowCore from its own destructor.
TarvelMediaPlayer::~TarvelMediaPlayer() {
    HwndHost::Dispose();
}

void TarvelMediaPlayer::Dispose(bool disposing) {
    HwndHost::Dispose(disposing);
    if (!disposing) {
        return;
    }
    // The base destroys only a window it hosts, through DestroyWindowCore.
    // A control whose window was never built, or whose build or teardown
    // failed part way, may still hold a session, texts, timers or a window
    // the base does not know: release them too.
    // Guarded like DestroyWindowCore: this runs from the destructor too.
    GuardWindowStep(L"Dispose", [this] {
        CloseSession();
        ReleaseTexts();
        if (player != nullptr) {
            DestroyWindow(player);
            player = nullptr;
        }
        // Also after a teardown that ran while the window was being
        // destroyed from outside (its parent went): the window still
        // existed then, so the class could not go.
        UnregisterPlaybackClass();
    });
}

void TarvelMediaPlayer::SetDelegate(PlaybackStatus playStatus, PlaybackStatus deviceStatus,
                                    FrameRender playFrame, ErrorStatus errorStatus) {
    using wpf::Marshal;
    _PlayStatusPointer = Marshal::GetFunctionPointerForDelegate<PlayStatusCallback>(playStatus);
    delegates_.playStatus = std::move(playStatus);
    _DeviceStatusPointer =
        Marshal::GetFunctionPointerForDelegate<DeviceStatusCallback>(deviceStatus);
    delegates_.deviceStatus = std::move(deviceStatus);
    _FrameRenderedPointer =
        Marshal::GetFunctionPointerForDelegate<FrameRenderedCallback>(playFrame);
    delegates_.playFrame = std::move(playFrame);
    _ErrorStatusPointer = Marshal::GetFunctionPointerForDelegate<ErrorStatusCallback>(errorStatus);
    delegates_.errorStatus = std::move(errorStatus);
}

bool TarvelMediaPlayer::IsNVRConnected() {
    if (!_Playback) {
        return false;
    }
    return _Playback->IsNVRConnected();
}

void TarvelMediaPlayer::SetDisplaySize(LONG width, LONG height) {
    if (!_Playback) {
        return;
    }
    _Playback->SetDisplaySize(player, width, height);
}

void TarvelMediaPlayer::PlayArchive(LONG lchannel, const wchar_t* targetDate) {
    if (!_Playback) {
        return;
    }
    const HostText targetTime = NarrowCopy(targetDate);
    _Playback->PlayArchive(lchannel, targetTime.get());
}

void TarvelMediaPlayer::Play() {
    if (!_Playback) {
        return;
    }
    _Playback->Play();
}

void TarvelMediaPlayer::FastForward(LONG lspeed) {
    if (!_Playback) {
        return;
    }
    _Playback->FF(lspeed);
}

void TarvelMediaPlayer::Rewind(LONG lspeed) {
    if (!_Playback) {
        return;
    }
    _Playback->Rewind(lspeed);
}

void TarvelMediaPlayer::NextFrame() {
    if (!_Playback) {
        return;
    }
    _Playback->NextFrame();
}

void TarvelMediaPlayer::PreviousFrame() {
    if (!_Playback) {
        return;
    }
    _Playback->PrevFrame();
}

void TarvelMediaPlayer::Seek(const wchar_t* targetDate) {
    if (!_Playback) {
        return;
    }
    const HostText targetTime = NarrowCopy(targetDate);
    _Playback->Seek(targetTime.get());
}

LONG TarvelMediaPlayer::GetPlayStatus() {
    if (!_Playback) {
        return -1;
    }
    return _Playback->GetPlayStatus();
}

LONG TarvelMediaPlayer::SetAudioSendVolume(bool mute, LONG value) {
    if (!_Playback) {
        return -1;
    }
    return _Playback->SetAudioSendVolume(mute, value);
}

LONG TarvelMediaPlayer::SetAudioRcvVolume(bool mute, LONG value) {
    if (!_Playback) {
        return -1;
    }
    return _Playback->SetAudioRcvVolume(mute, value);
}

LONG TarvelMediaPlayer::SnapShot(bool isJpegFormat, const wchar_t* fileName) {
    if (!_Playback) {
        return -1;
    }
    const HostText path = NarrowCopy(fileName);
    return _Playback->SnapShot(isJpegFormat, path.get());
}

bool TarvelMediaPlayer::TestDevice(LONG deviceType, const wchar_t* deviceIP, LONG devicePort,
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
