// The session's commands: each is a short translation into calls of the
// video library, guarded by the session's play state where it must be.
// Without a library object (its factory yielded none) every command does
// nothing.
#include "log/utilities.h"
#include "platform/afx/afx.h"
#include "playback/bounded_text.h"
#include "playback/playback_control_app.h"

namespace {

// PlayControl command codes, as the library numbers them.
constexpr LONG kStopCommand = 0;
constexpr LONG kPauseCommand = 3;
constexpr LONG kPlayForwardCommand = 4;  // also fast forward, with a speed
constexpr LONG kRewindCommand = 5;
constexpr LONG kNextFrameCommand = 6;
constexpr LONG kPrevFrameCommand = 7;

// The value every open and play-control call passes after its out value.
constexpr LONG kCallFlag = 1;

// The session's own play state, and the play status the library reports.
constexpr LONG kNoStream = 0;
constexpr LONG kPlaying = 2;
constexpr LONG kNoStatus = -1;

constexpr const wchar_t* kSnapShotMethod = L"SnapShot";
// A snapshot path holds 255 characters and its NUL.
constexpr std::size_t kSnapShotPathSize = 256;

// The sink's callback view for open and play-control calls; null while the
// session has no sink.
IAppCallBack* CallBackView(CPlaybackCB* sink) {
    return sink != nullptr ? static_cast<IAppCallBack*>(sink) : nullptr;
}

void LogSnapShotFailure(LONG result) {
    CString message;
    message.Format(L"Snapshot fail, ret = %ld", result);
    Utilities::WriteException(message, kSnapShotMethod);
}

void SendPlayControl(Vidrex& vidrex, CPlaybackCB* sink, LONG command, LONG parameter) {
    LONG out = 0;
    vidrex.PlayControl(command, parameter, out, kCallFlag, CallBackView(sink));
}

}  // namespace

void CPlaybackControlApp::LivePlay(LONG lChannel) {
    if (!_Vidrex) {
        return;
    }
    LONG out = 0;
    if (_Vidrex->OpenLive(lChannel, out, kCallFlag, CallBackView(_PlaybackCB.get())) == 0) {
        _PlayState = kPlaying;
    } else {
        _Vidrex->Close();
    }
}

void CPlaybackControlApp::PlayArchive(LONG lchannel, const char* targetTime) {
    if (!_Vidrex) {
        return;
    }
    // Kept in every case: the next Seek uses it.
    _Channel = lchannel;
    if (_PlayState != kNoStream) {
        // An open stream resumes; the new channel and time reach the library
        // only through the next Seek.
        SendPlayControl(*_Vidrex, _PlaybackCB.get(), kPlayForwardCommand, 1);
        return;
    }
    LONG out = 0;
    if (_Vidrex->OpenArchive(lchannel, targetTime, out, kCallFlag,
                             CallBackView(_PlaybackCB.get())) == 0) {
        _PlayState = kPlaying;
    } else {
        _Vidrex->Close();
        _Vidrex->Op82();
    }
}

void CPlaybackControlApp::Play() {
    if (!_Vidrex) {
        return;
    }
    // Toggles on what the library last reported, not on the session's state.
    const LONG command = GetPlayStatus() == kPlaying ? kPauseCommand : kPlayForwardCommand;
    SendPlayControl(*_Vidrex, _PlaybackCB.get(), command, 1);
}

void CPlaybackControlApp::Stop() {
    if (!_Vidrex) {
        _PlayState = kNoStream;
        return;
    }
    SendPlayControl(*_Vidrex, _PlaybackCB.get(), kStopCommand, 1);
    _PlayState = kNoStream;
    _Vidrex->Close();
    _Vidrex->Op82();
}

void CPlaybackControlApp::FF(LONG lspeed) {
    if (_Vidrex && _PlayState == kPlaying) {
        SendPlayControl(*_Vidrex, _PlaybackCB.get(), kPlayForwardCommand, lspeed);
    }
}

void CPlaybackControlApp::Rewind(LONG lspeed) {
    if (_Vidrex && _PlayState == kPlaying) {
        SendPlayControl(*_Vidrex, _PlaybackCB.get(), kRewindCommand, lspeed);
    }
}

void CPlaybackControlApp::NextFrame() {
    if (_Vidrex && _PlayState == kPlaying) {
        SendPlayControl(*_Vidrex, _PlaybackCB.get(), kNextFrameCommand, 1);
    }
}

void CPlaybackControlApp::PrevFrame() {
    if (_Vidrex && _PlayState == kPlaying) {
        SendPlayControl(*_Vidrex, _PlaybackCB.get(), kPrevFrameCommand, 1);
    }
}

void CPlaybackControlApp::Seek(const char* targetTime) {
    if (!_Vidrex) {
        return;
    }
    LONG out = 0;
    _Vidrex->OpenArchive(_Channel, targetTime, out, kCallFlag, CallBackView(_PlaybackCB.get()));
}

LONG CPlaybackControlApp::GetPlayStatus() {
    return _PlaybackCB != nullptr ? _PlaybackCB->_LastPlayStatus.load() : kNoStatus;
}

void CPlaybackControlApp::SetFrameRendered(HostFrameCallback currFrame) {
    // Null is ignored: once set, the callback stays until the session closes.
    if (currFrame) {
        _FrameRendered = currFrame;
    }
}

std::uint32_t CPlaybackControlApp::OnPlaybackHandler() {
    Vidrex* const vidrex = _Vidrex.get();
    if (vidrex == nullptr || vidrex->GetPlayState() != kPlaying) {
        return 1;
    }
    // Local to this call, so overlapping calls on the timer's threads share
    // nothing; it lives only until the callback returns.
    SVIDEO_FRAMETIME frameTime = {};
    vidrex->GetFrameTime(&frameTime);
    // The host reads the text up to its NUL: keep that inside the text bytes.
    frameTime.text[sizeof(frameTime.text) - 1] = '\0';
    // The library gives seconds; the host wants whole minutes (C++ division
    // rounds toward zero, so -90 s is -1).
    const LONG timeZone = frameTime.value / 60;
    const HostFrameCallback callback = _FrameRendered;
    if (callback) {
        callback(timeZone, frameTime.text);
    }
    return 1;
}

LONG CPlaybackControlApp::SnapShot(bool isJpegFormat, const char* fileName) {
    if (!_Vidrex || _PlayState != kPlaying) {
        return kNoStatus;
    }
    char path[kSnapShotPathSize];
    if (fileName == nullptr) {
        Utilities::WriteException(L"Snapshot refused: no file path given", kSnapShotMethod);
        return kNoStatus;
    }
    if (!CopyTextIfItFits(path, fileName)) {
        // A shortened path would name another file: nothing is captured.
        CString message;
        message.Format(L"Snapshot refused: the file path is longer than %d characters",
                       static_cast<LONG>(kSnapShotPathSize - 1));
        Utilities::WriteException(message, kSnapShotMethod);
        return kNoStatus;
    }
    if (!_Picture) {
        Utilities::WriteException(L"Snapshot refused: no picture object", kSnapShotMethod);
        return kNoStatus;
    }
    const LONG captured = _Vidrex->CapturePicture(_Picture.get());
    if (captured != 0) {
        LogSnapShotFailure(captured);
        return captured;
    }
    // A save that fails (a missing or read-only folder) is no less a
    // failure for the host than a capture that does.
    const LONG saved = isJpegFormat ? _Picture->SaveJpeg(path) : _Picture->SaveImage(path);
    if (saved != 0) {
        LogSnapShotFailure(saved);
    }
    return saved;
}

// The audio operations return the library's result unchanged. Without a
// library object there is no result to give: -1, the library's "none".

LONG CPlaybackControlApp::SetAudioStream(bool status) {
    if (!_Vidrex) {
        return kNoStatus;
    }
    _Vidrex->SetAudioSendVolumeLevel(100);
    _Vidrex->SetAudioRcvVolumeLevel(100);
    return _Vidrex->SetAudioStream(status ? TRUE : FALSE);
}

LONG CPlaybackControlApp::SetAudioSendVolume(bool mute, LONG value) {
    if (!_Vidrex) {
        return kNoStatus;
    }
    return mute ? _Vidrex->SetAudioSendMute(value) : _Vidrex->SetAudioSendVolumeLevel(value);
}

LONG CPlaybackControlApp::SetAudioRcvVolume(bool mute, LONG value) {
    if (!_Vidrex) {
        return kNoStatus;
    }
    return mute ? _Vidrex->SetAudioRcvMute(value) : _Vidrex->SetAudioRcvVolumeLevel(value);
}

void CPlaybackControlApp::SetDigitalZoomScale(LONG scale) {
    if (_Vidrex) {
        _Vidrex->SetDigitalZoom(scale);
    }
}
